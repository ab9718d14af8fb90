#include "core/ObjectSerialization.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/CClassInfo.h"
#include "core/CObjectRef.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/CPropertyInfo.h"
#include "core/CStorageFile.h"
#include "core/CStructuredStorage.h"
#include "core/PropertyAccessors.h"
#include "core/Converters.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"

namespace brisko {

namespace {

enum ReferenceCode : uint8_t { kRefNull = 0, kRefId = 1, kRefFile = 2, kRefInPlace = 3 };
constexpr size_t kLinePiece = 2048;

CPackageSaveContext* SaveContext() {
    CPackageManager* m = CPackageManager::Instance();
    return m ? m->GetSaveContext() : nullptr;
}
CPackageLoadContext* LoadContext() {
    CPackageManager* m = CPackageManager::Instance();
    return m ? m->GetLoadContext() : nullptr;
}

CBaseClass* PackageOf(CBaseClass* object) {
    if (!object) return nullptr;
    if (CPackageManager* m = CPackageManager::Instance())
        if (CPackage* p = m->FindOwner(object)) return p;
    return object->GetPackage();
}

// Load warnings collect in the package's log; outside a load they go straight out.
void LoadWarning(const std::string& text) {
    if (CPackageLoadContext* ctx = LoadContext()) ctx->log += text;
    else Warn(text.c_str());
}

// "Class::Property[index] of "Name"" of the value being loaded.
std::string ValueBeingLoaded() {
    CPackageLoadContext* ctx = LoadContext();
    if (!ctx || !ctx->owner || !ctx->property) return "A value";
    std::string where = ctx->owner->GetClassName() + "::" + ctx->property->GetName();
    if (ctx->index >= 0) where += "[" + std::to_string(ctx->index) + "]";
    if (!ctx->owner->GetName().empty()) where += " of \"" + ctx->owner->GetName() + "\"";
    return where;
}

void AddToLoadingPackage(CBaseClass* object) {
    CPackageLoadContext* ctx = LoadContext();
    if (object && ctx && ctx->package) ctx->package->AddObject(object);
}

// The reference filter of an object-pointer property for the package being saved.
bool PassesReferenceFilter(const CPropertyInfo* property, CBaseClass* target) {
    CPackageSaveContext* ctx = SaveContext();
    if (!ctx || !target) return true;
    const bool same = PackageOf(target) == ctx->package;
    switch (property->GetReferenceFilter()) {
    case kFilterSamePackage: return same;
    case kFilterOtherPackage: return !same;
    case kFilterOtherPackageWithId: return !same && !target->GetId().empty();
    default: return true;
    }
}

bool InGroup(CPropertyInfo* p, int32_t group) {
    if (p->GetCategory() == kCategoryArray) return group == 1;
    if (p->GetCategory() != kCategoryValue) return false;
    IPropertyValueAccessor* acc = p->GetValueAccessor();
    const bool early = acc && acc->HasInitSetter();
    return early == (group == 0);
}

// Raw characters, past the token rules: the skippers must see strings and brackets.
bool RawGet(CStructuredStorage& s, char& c) { return !s.Helper().HasError() && Succeeded(s.GetStream()->GetChar(c)); }

// Skips to the end of the line; false at the end of the stream.
bool SkipLine(CStructuredStorage& s) {
    char c;
    while (RawGet(s, c))
        if (c == '\n') return true;
    return false;
}

// The rest of the line, blanks and CR at its end left out; at most a piece of it is kept.
std::string RestOfLine(CStructuredStorage& s, std::string line = {}) {
    char c;
    while (RawGet(s, c) && c != '\n') {
        if (line.size() < kLinePiece) line.push_back(c);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    return line;
}

// After a value: true when its line ends (blanks, a comment or a closing bracket may come first).
// The blanks are read and kept in `blanks`.
bool ValueEndsItsLine(CStructuredStorage& s, std::string& blanks) {
    char c;
    bool got = false;
    while ((got = RawGet(s, c)) && (c == ' ' || c == '\t')) blanks.push_back(c);
    if (!got) {
        s.GetStream()->ClearError();   // the end of the stream ends the line
        return true;
    }
    s.Helper().UngetChar(c);
    return c == '\n' || c == '\r' || c == '@' || c == '}' || c == ')';
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Characters just read raw, taken back as read where the stream can (a seek costs a file stream a
// system call), else by setting the position again.
void PutBack(CStructuredStorage& s, const std::string& read) {
    IDataStream* stream = s.GetStream();
    stream->ClearError();   // the end of the stream, met while looking
    size_t left = read.size();
    while (left > 0 && Succeeded(stream->UngetChar(read[left - 1]))) --left;
    int64_t at = 0;
    if (left == 0) return;
    stream->ClearError();
    if (Succeeded(stream->Tell(at))) stream->Seek(at - static_cast<int64_t>(left), kSeekSet);
}

// What comes next, read and put back: up to `most` characters.
std::string Peek(CStructuredStorage& s, size_t most) {
    std::string ahead;
    if (s.Helper().HasError()) return ahead;
    char c;
    while (ahead.size() < most && RawGet(s, c)) ahead.push_back(c);
    PutBack(s, ahead);
    return ahead;
}
constexpr size_t kPeekLength = 256;

// The name of a property line ("Name = ..."), or empty.
std::string PropertyLineName(std::string_view line) {
    size_t n = 0;
    while (n < line.size() && IsNameChar(line[n])) ++n;
    size_t i = n;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return n > 0 && i < line.size() && line[i] == '=' ? std::string(line.substr(0, n)) : std::string();
}

// Text that begins with the end of a line: true when the next line that is not blank or a comment
// begins an object's header, "(" or "ID =".
bool HeaderFollows(std::string_view ahead) {
    size_t i = 0;
    while (i < ahead.size() && (ahead[i] == ' ' || ahead[i] == '\t' || ahead[i] == '\r')) ++i;
    if (i < ahead.size() && ahead[i] == '@') i = ahead.find('\n', i);
    if (i >= ahead.size() || ahead[i] != '\n') return false;
    for (;;) {
        while (i < ahead.size() && (ahead[i] == ' ' || ahead[i] == '\t' || ahead[i] == '\r' || ahead[i] == '\n')) ++i;
        if (i >= ahead.size() || ahead[i] != '@') break;
        i = ahead.find('\n', i);
    }
    return i < ahead.size() && (ahead[i] == '(' || PropertyLineName(ahead.substr(i)) == "ID");
}

// "Class of "Name"" of an object being loaded.
std::string ObjectNamed(CBaseClass* object) {
    const std::string& name = object->GetName();
    return object->GetClassName() + (name.empty() ? "" : " of \"" + name + "\"");
}

enum class NameEnd { kEquals, kNextObject, kOther };

// Text storage, after a property name: kEquals when "=" follows on its line (it is read), kNextObject
// when the name stands alone on its line and an object's header follows, so the name is the next
// object's class word and the group's closing bracket was lost (the stream is put back before the
// word), kOther for anything else (nothing is read but blanks).
NameEnd EndOfPropertyName(CStructuredStorage& s, const std::string& name) {
    char c;
    bool got = false;
    int64_t blanks = 0;
    while ((got = RawGet(s, c)) && (c == ' ' || c == '\t')) ++blanks;
    if (!got) {
        s.GetStream()->ClearError();   // the end of the stream: the reader of the "=" reports it
        return NameEnd::kOther;
    }
    if (c == '=') return NameEnd::kEquals;
    s.Helper().UngetChar(c);
    int64_t at = 0;
    if ((c != '\n' && c != '\r' && c != '@') || !HeaderFollows(Peek(s, kPeekLength)) ||
        Failed(s.GetStream()->Tell(at)) ||
        Failed(s.GetStream()->Seek(at - blanks - static_cast<int64_t>(name.size()), kSeekSet)))
        return NameEnd::kOther;
    return NameEnd::kNextObject;
}

bool SkipQuoted(CStructuredStorage& s) {
    char c;
    while (RawGet(s, c))
        if (c == '"') return true;
    return false;
}

// Skips a bracketed block whose opening bracket has been read, nested blocks, strings
// and comments included.
bool SkipBlock(CStructuredStorage& s) {
    int depth = 1;
    char c;
    while (depth > 0) {
        if (!RawGet(s, c)) return false;
        if (c == '"') {
            if (!SkipQuoted(s)) return false;
        } else if (c == '@') {
            if (!SkipLine(s)) return false;
        } else if (c == '{' || c == '(') {
            ++depth;
        } else if (c == '}' || c == ')') {
            --depth;
        }
    }
    return true;
}

// The body of a text object whose class cannot be created: header words, then both groups.
void SkipObjectBody(CStructuredStorage& s) {
    CStreamHelper& h = s.Helper();
    for (int group = 0; group < 2; ++group) {
        char c = 0;
        // Header words (ID = X) come before the first bracket.
        while (Succeeded(h.ReadChar(c)) && c != '(' && c != '{') {
        }
        if (h.HasError() || !SkipBlock(s)) return;
    }
}

Result WriteForm(CStructuredStorage& s, ReferenceCode code, const char* word) {
    if (s.IsBinary()) return s.Helper().WriteUInt8(code);
    Result r = s.WriteIdentifier(word);
    if (code != kRefNull) s.GetStream()->PutChar(':');
    return r;
}

Result WriteIdReference(CStructuredStorage& s, const std::string& id) {
    WriteForm(s, kRefId, "REF");
    if (s.IsBinary()) return s.Helper().WriteString(id);
    return s.WriteIdentifier(id);
}

CBaseClass* ReadFileReference(CStructuredStorage& storage) {
    std::string name;
    if (Failed(storage.Helper().ReadString(name))) return nullptr;
    CPackageLoadContext* ctx = LoadContext();
    if (!IsInsideDataFolder(name)) {
        LoadWarning("FILE reference \"" + name + "\" leaves the data folder: not read.\n");
        return nullptr;
    }
    if (ctx && ctx->fileDepth >= kMaxFileReferenceDepth) {
        LoadWarning("FILE reference \"" + name + "\" nested too deeply: not read.\n");
        return nullptr;
    }
    CStorageFile file;
    if (!file.OpenForReading(MakeFilename(name, kFolderData))) {
        LoadWarning("FILE reference \"" + name + "\" cannot be opened.\n");
        return nullptr;
    }
    if (ctx) ++ctx->fileDepth;
    CBaseClass* object = ReadObject(*file.GetStorage());
    if (ctx) --ctx->fileDepth;
    AddToLoadingPackage(object);
    return object;
}

class CObjectPointerSerializerImpl final : public ISerializer {
public:
    Result Write(const void* value, CStructuredStorage& s) const override {
        CBaseClass* object = *static_cast<CBaseClass* const*>(value);
        CPackageSaveContext* ctx = SaveContext();
        if (!object) {
            std::string id;
            // A reference still waiting for its Id survives the save.
            if (ctx && ctx->owner &&
                (CObjectIdTable::Global().FindIdOfReference(ctx->owner, ctx->property, id) ||
                 ctx->FindIdOfReference(ctx->owner, ctx->property, id)))
                return s.SetResult(WriteIdReference(s, id));
            return s.SetResult(WriteForm(s, kRefNull, "NULL"));
        }
        if (!ctx) {
            if (object->GetId().empty()) return s.SetResult(WriteForm(s, kRefNull, "NULL"));
            return s.SetResult(WriteIdReference(s, object->GetId()));
        }
        std::string id;
        const bool hadId = ctx->GetObjectId(object, id);
        const bool inPlace = !hadId || (PackageOf(object) == ctx->package && !ctx->written.count(object));
        if (!inPlace) return s.SetResult(WriteIdReference(s, id));
        ctx->written.insert(object);
        WriteForm(s, kRefInPlace, "INPLACE");
        CBaseClass* owner = ctx->owner;
        CPropertyInfo* property = ctx->property;
        SaveObject(object, s, id);
        ctx->owner = owner;
        ctx->property = property;
        return s.SetResult(s.Helper().HasError() ? s.Helper().GetErrorCode() : kOk);
    }

    Result Read(void* value, CStructuredStorage& s) const override {
        CBaseClass*& out = *static_cast<CBaseClass**>(value);
        out = nullptr;
        CStreamHelper& h = s.Helper();
        uint8_t code = kRefNull;
        if (s.IsBinary()) {
            if (Result r = h.ReadUInt8(code); Failed(r)) return s.SetResult(r);
        } else {
            std::string word;
            if (!ValueOnTheLine(s)) return SkipUnreadableValue(s, "");
            if (Result r = h.ReadIdentifier(word); Failed(r)) return s.SetResult(r);
            if (word != "NULL") {
                // The colon is on the word's line: a form without it leaves the next line alone.
                char colon = 0;
                bool got = false, blank = false;
                while ((got = RawGet(s, colon)) && (colon == ' ' || colon == '\t')) blank = true;
                if (!got) return s.SetResult(h.ReadChar(colon));   // the end of the stream, as the helper reports it
                code = word == "REF" ? kRefId : word == "FILE" ? kRefFile : word == "INPLACE" ? kRefInPlace : 0xFF;
                if (colon != ':' || code == 0xFF) {
                    std::string text = word + (blank ? " " : "");
                    if (colon == '\n') h.UngetChar(colon);
                    else text += colon;
                    return SkipUnreadableValue(s, text);
                }
            }
        }
        CPackageManager* manager = CPackageManager::Instance();
        CPackageLoadContext* ctx = LoadContext();
        switch (code) {
        case kRefNull: break;
        case kRefId: {
            std::string id;
            // The Id is on the form's line.
            if (!s.IsBinary() && !ValueOnTheLine(s)) return SkipUnreadableValue(s, "REF:");
            if (Result r = h.ReadIdentifier(id); Failed(r)) return s.SetResult(r);
            if (!s.IsBinary() && id.empty()) return SkipUnreadableValue(s, "REF: ");
            // A value's Id with text after it: nothing may wait for it. Elements may share a line.
            std::string blanks;
            if (!s.IsBinary() && ctx && ctx->index < 0 && !ValueEndsItsLine(s, blanks))
                return SkipUnreadableValue(s, "REF: " + id + blanks);
            out = ctx ? ctx->ResolveId(id) : CObjectIdTable::Global().FindObject(id);
            break;
        }
        case kRefFile:
            if (!s.IsBinary() && !ValueOnTheLine(s)) return SkipUnreadableValue(s, "FILE:");
            if (manager) manager->PushLoadState();
            out = ReadFileReference(s);
            if (manager) manager->PopLoadState();
            break;
        case kRefInPlace:
            if (manager) manager->PushLoadState();
            out = ReadObject(s);
            AddToLoadingPackage(out);
            if (manager) manager->PopLoadState();
            if (!out && h.HasError())
                LoadWarning(ValueBeingLoaded() +
                            " : The object held in place cannot be read; the rest of the file is not read.\n");
            break;
        default:
            // Only binary storage gets here: nothing tells how long the value is.
            LoadWarning(ValueBeingLoaded() + " : Unknown reference code " + std::to_string(code) +
                        "; the rest of the file is not read.\n");
            return s.SetResult(h.SetReadError(kErrIncorrectData));
        }
        return s.SetResult(h.HasError() ? h.GetErrorCode() : kOk);
    }
};

void SkipUnknownPropertyHook(CBaseClass* object, const std::string& name, CStructuredStorage& storage, int32_t group) {
    SkipUnknownProperty(object, name, storage, group);
}

void ObserveLoad(CPropertyInfo* property, int32_t index) {
    if (CPackageLoadContext* ctx = LoadContext()) {
        ctx->property = property;
        ctx->index = index;
    }
}

}  // namespace

bool ValueOnTheLine(CStructuredStorage& storage) {
    char c;
    bool got = false;
    while ((got = RawGet(storage, c)) && (c == ' ' || c == '\t')) {
    }
    if (!got) return true;
    storage.Helper().UngetChar(c);
    return c != '\n' && c != '\r';
}

Result SkipUnreadableValue(CStructuredStorage& storage, const std::string& textRead) {
    const std::string text = RestOfLine(storage, textRead);
    const CPackageLoadContext* ctx = LoadContext();
    const bool element = ctx && ctx->property && ctx->index >= 0;
    LoadWarning(ValueBeingLoaded() + " : Unreadable value \"" + text + "\"; " +
                (element ? "the element is left empty.\n" : "the value is left as it was.\n"));
    return storage.SetResult(kErrIncorrectData);
}

Result ReadValueOnItsLine(const ISerializer& serializer, void* value, CStructuredStorage& storage) {
    if (storage.IsBinary()) return serializer.Read(value, storage);
    CPackageLoadContext* ctx = LoadContext();
    // An object held in place leaves the index of its own last element behind.
    const int32_t index = ctx ? ctx->index : -1;
    const Result r = serializer.Read(value, storage);
    if (ctx) ctx->index = index;
    std::string blanks;
    if (Failed(r) || storage.Helper().HasError() || ValueEndsItsLine(storage, blanks)) return r;
    // The value as the file holds it: its line (the last, when it has more) after the name and "=",
    // up to the text after it.
    IDataStream* stream = storage.GetStream();
    std::string text = blanks;
    int64_t end = 0;
    if (Succeeded(stream->Tell(end))) {
        end -= static_cast<int64_t>(blanks.size());
        const int64_t from = std::max<int64_t>(0, end - static_cast<int64_t>(kLinePiece));
        if (Succeeded(stream->Seek(from, kSeekSet))) {
            text.clear();
            char c;
            for (int64_t n = from; n < end && RawGet(storage, c); ++n) text.push_back(c);
            if (const size_t line = text.rfind('\n'); line != std::string::npos) text.erase(0, line + 1);
            text.erase(0, std::min(text.size(), text.find_first_not_of(" \t")));
            if (!PropertyLineName(text).empty()) text.erase(0, text.find('=') + 1);
            text.erase(0, std::min(text.size(), text.find_first_not_of(" \t")));
        }
    }
    return SkipUnreadableValue(storage, text);
}

bool ArrayBraceLost(CStructuredStorage& storage) {
    if (storage.IsBinary()) return false;
    // Blanks and comments up to the next element; only a line's first one tells of a lost brace.
    char c;
    bool got = false, lineStart = false;
    while ((got = RawGet(storage, c)) && (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '@')) {
        if (c == '@') got = SkipLine(storage);
        if (!got) break;
        if (c == '\n' || c == '@') lineStart = true;
    }
    if (!got) {
        storage.GetStream()->ClearError();   // the end of the stream: the array's reader reports it
        return false;
    }
    // What a value begins with: nothing more is looked at.
    if (!lineStart || c == '}' || (c >= '0' && c <= '9') || c == '"' || c == '-' || c == '+' || c == '.') {
        storage.Helper().UngetChar(c);
        return false;
    }
    // A name or one other character, blanks, and what follows them: read only as far as they tell.
    std::string read(1, c);
    auto next = [&] {
        got = RawGet(storage, c);
        if (got) read.push_back(c);
        return got;
    };
    const bool named = IsNameChar(c);
    if (named) {
        while (next() && IsNameChar(c)) {
        }
    } else {
        next();
    }
    while (got && (c == ' ' || c == '\t')) next();
    const size_t name = named ? std::find_if_not(read.begin(), read.end(), IsNameChar) - read.begin() : 0;
    const bool lineEnds = !got || c == '\n' || c == '\r' || c == '@';
    const bool property = named && got && c == '=';
    PutBack(storage, read);
    std::string warning;
    if (property) {
        warning = "The array has lost its closing brace; it ends at the next property, " + read.substr(0, name) + ".";
    } else if (!named && lineEnds) {
        SkipLine(storage);
        warning = "The array ends at \"" + read.substr(0, 1) + "\" in place of its closing brace.";
    } else {
        // The next object's class word: the object lost its end too, which its reader names.
        return named && lineEnds && HeaderFollows(Peek(storage, kPeekLength).substr(name));
    }
    if (CPackageLoadContext* ctx = LoadContext()) ctx->index = -1;
    LoadWarning(ValueBeingLoaded() + " : " + warning + "\n");
    return true;
}

void InstallObjectSerialization() {
    static const CObjectPointerSerializerImpl serializer;
    SetObjectPointerSerializer(&serializer);
    SetUnknownPropertyHandler(&SkipUnknownPropertyHook);
    SetArrayElementFilter(&PassesReferenceFilter);
    CPropertyInfo::SetLoadObserver(&ObserveLoad);
}

namespace {
std::vector<std::pair<int32_t, SaveObserver>>& SaveObservers() {
    static std::vector<std::pair<int32_t, SaveObserver>> observers;
    return observers;
}
void TellSaveObservers(CBaseClass* object, bool before) {
    // An observer may come or go while it is told: a copy is told.
    const std::vector<std::pair<int32_t, SaveObserver>> observers = SaveObservers();
    for (const auto& entry : observers) entry.second(object, before);
}
}  // namespace

int32_t AddSaveObserver(SaveObserver observer) {
    static int32_t next = 0;
    SaveObservers().emplace_back(++next, std::move(observer));
    return next;
}

void RemoveSaveObserver(int32_t handle) {
    std::erase_if(SaveObservers(), [handle](const auto& entry) { return entry.first == handle; });
}

Result SaveObject(CBaseClass* object, CStructuredStorage& storage, const std::string& id) {
    CStreamHelper& h = storage.Helper();
    if (!storage.IsBinary()) {
        h.NewLine();
        storage.ClearSeparator();
    }
    storage.WriteIdentifier(object->GetClassName());
    if (!id.empty()) {
        storage.WriteKey("ID", 1);
        storage.WriteIdentifier(id);
    }
    if (storage.IsBinary()) h.WriteUInt16(0);
    const bool observed = !SaveObservers().empty();
    if (observed) TellSaveObservers(object, true);
    SaveProperties(object, storage, 0);
    SaveProperties(object, storage, 1);
    if (observed) TellSaveObservers(object, false);
    return kOk;
}

Result SaveProperties(CBaseClass* object, CStructuredStorage& storage, int32_t group) {
    CStreamHelper& h = storage.Helper();
    if (!storage.IsBinary()) {
        h.NewLine();
        h.WriteChar(group == 0 ? '(' : '{');
        h.Indent();
        storage.ClearSeparator();
    }
    std::vector<CPropertyInfo*> properties;
    object->GetProperties(properties);
    CPackageSaveContext* ctx = SaveContext();
    for (size_t i = 0; i < properties.size(); ++i) {
        CPropertyInfo* p = properties[i];
        if (!p->IsSaved() || !InGroup(p, group)) continue;
        if (ctx) {
            ctx->owner = object;
            ctx->property = p;
        }
        if (p->GetCategory() == kCategoryValue && p->GetTypeCode() == kTypeObjectPointer) {
            CBaseClass* target = nullptr;
            if (IPropertyValueAccessor* acc = p->GetValueAccessor()) acc->GetValue(object, &target);
            if (target && !PassesReferenceFilter(p, target)) continue;
        }
        storage.WriteKey(p->GetName(), static_cast<uint16_t>(i));
        p->Save(object, storage);
    }
    if (ctx) {
        ctx->owner = nullptr;
        ctx->property = nullptr;
    }
    object->SaveCustomData(storage, group);
    if (storage.IsBinary()) {
        h.WriteInt16(-1);
    } else {
        h.Unindent();
        h.NewLine();
        h.WriteChar(group == 0 ? ')' : '}');
        storage.ClearSeparator();
    }
    return h.HasError() ? h.GetErrorCode() : kOk;
}

namespace {
// One group of an object; `objectEnded` when the next object's header ended it, its bracket lost.
Result LoadGroup(CBaseClass* object, CStructuredStorage& storage, int32_t group, bool& objectEnded);
}  // namespace

CBaseClass* ReadObject(CStructuredStorage& storage) {
    CStreamHelper& h = storage.Helper();
    std::string className;
    if (Failed(h.ReadIdentifier(className))) return nullptr;
    CObjectRegistry* registry = CObjectRegistry::Get();
    CBaseClass* object = className.empty() ? nullptr : registry->CreateObject(className);
    if (!object) {
        LoadWarning("Unknown class \"" + className + "\": object skipped.\n");
        if (storage.IsBinary() || className.empty()) {
            // Nothing tells where a binary object of an unknown class ends: the reading stops,
            // that of an object holding it included.
            if (CPackageLoadContext* ctx = LoadContext()) ctx->aborted = true;
            if (storage.IsBinary()) h.SetReadError(kErrIncorrectData);
        } else {
            SkipObjectBody(storage);
        }
        return nullptr;
    }

    std::string id;
    if (storage.IsBinary()) {
        uint16_t key = 0;
        while (Succeeded(h.ReadUInt16(key)) && key != 0)
            if (key == 1) h.ReadIdentifier(id);
    } else {
        std::string word;
        while (Succeeded(h.ReadIdentifier(word)) && !word.empty()) {
            if (word != "ID") continue;
            char equals;
            h.ReadChar(equals);
            h.ReadIdentifier(id);
        }
    }
    bool ended = false;
    LoadGroup(object, storage, 0, ended);
    object->Initialize();
    if (!ended) LoadGroup(object, storage, 1, ended);

    CPackageLoadContext* ctx = LoadContext();
    if (!id.empty() && ctx) {
        CObjectIdEntry* entry = ctx->GetEntry(id);
        // A reference filled here may release a package that holds the object too: it may go.
        const CObjectRef alive(object);
        const std::string named = ObjectNamed(object);
        entry->Resolve(object);
        if (!alive.Get()) {
            LoadWarning(named + " : The objects that take it by its Id " + id + " release it; it is left out.\n");
            return nullptr;
        }
        entry->SetObject(object);
        if (id[0] != '_') object->SetId(id);
    }
    return object;
}

Result LoadProperties(CBaseClass* object, CStructuredStorage& storage, int32_t group) {
    bool ended = false;
    return LoadGroup(object, storage, group, ended);
}

namespace {

Result LoadGroup(CBaseClass* object, CStructuredStorage& storage, int32_t group, bool& objectEnded) {
    CStreamHelper& h = storage.Helper();
    CPackageLoadContext* ctx = LoadContext();
    if (ctx) ctx->owner = object;
    std::vector<CPropertyInfo*> properties;
    object->GetProperties(properties);
    auto load = [&](CPropertyInfo* p) {
        if (ctx) {
            ctx->owner = object;
            ctx->property = p;
            ctx->index = -1;
        }
        const size_t logged = ctx ? ctx->log.size() : 0;
        p->Load(object, storage, group == 0);
        // A value its type cannot take stops the reading here; one read inside it may have
        // said so already.
        if (h.HasError() && h.GetErrorCode() == kErrIncorrectData && (!ctx || ctx->log.size() == logged))
            LoadWarning(ValueBeingLoaded() + " : Unreadable value; the rest of the file is not read.\n");
    };

    if (storage.IsBinary()) {
        uint16_t index = 0;
        while (Succeeded(h.ReadUInt16(index)) && index != 0xFFFF) {
            // An action holds no value: the bytes after its index would be read as the next index.
            const bool outside = index >= properties.size();
            if (outside || properties[index]->GetCategory() == kCategoryAction) {
                LoadWarning(ObjectNamed(object) + " : property index " + std::to_string(index) +
                            (outside ? " out of range" : " names an action") + "; the rest of the file is not read.\n");
                if (ctx) ctx->aborted = true;
                return h.SetReadError(kErrIncorrectData);
            }
            // A value sent to the wrong group only reaches the setters that exist.
            load(properties[index]);
        }
        return h.HasError() ? h.GetErrorCode() : kOk;
    }

    char bracket;
    h.ReadChar(bracket);
    std::string last;
    for (;;) {
        bool end = false;
        if (Failed(storage.IsEndOfGroup(end)) || end) break;
        std::string name;
        if (Failed(h.ReadIdentifier(name))) break;
        if (name.empty()) {
            LoadWarning(object->GetClassName() + ": unreadable property line; the rest of the file is not read.\n");
            if (ctx) ctx->aborted = true;
            return kErrIncorrectData;
        }
        const NameEnd nameEnd = EndOfPropertyName(storage, name);
        if (nameEnd == NameEnd::kNextObject) {
            LoadWarning(ObjectNamed(object) + " : A closing brace is lost" + (last.empty() ? "" : " after " + last) +
                        "; the object ends where the next one begins.\n");
            objectEnded = true;
            return kOk;
        }
        last = name;
        char equals;
        if (nameEnd != NameEnd::kEquals) h.ReadChar(equals);
        CPropertyInfo* p = object->FindProperty(name);
        if (p && p->IsSaved() && InGroup(p, group)) {
            load(p);
        } else if (p && p->IsSaved()) {
            LoadWarning(object->GetClassName() + "::" + name + " : Property in the wrong group, skipped.\n");
            SkipUnknownProperty(nullptr, name, storage, group);
        } else {
            object->OnUnknownProperty(name, storage, group);
        }
    }
    h.ReadChar(bracket);
    return h.HasError() ? h.GetErrorCode() : kOk;
}

}  // namespace

Result SkipUnknownProperty(CBaseClass* object, const std::string& name, CStructuredStorage& storage, int32_t) {
    if (object) LoadWarning(object->GetClassName() + "::" + name + " : Unknown or obsolete property.\n");
    CStreamHelper& h = storage.Helper();
    if (storage.IsBinary() || Failed(h.SkipBlanks())) return kGenericFailure;
    char c;
    if (!RawGet(storage, c)) return kGenericFailure;
    if (c == '{' || c == '(') {
        SkipBlock(storage);
        return kGenericFailure;
    }
    if (c == '"') {
        SkipQuoted(storage);
        SkipLine(storage);
        return kGenericFailure;
    }
    // Rest of the line, in pieces; CR LF reads as LF.
    const std::string line = RestOfLine(storage, std::string(1, c));
    if (line == "INPLACE:") {
        CPackageManager* manager = CPackageManager::Instance();
        if (manager) manager->PushLoadState();
        CBaseClass* rescued = ReadObject(storage);
        AddToLoadingPackage(rescued);
        if (manager) manager->PopLoadState();
    }
    return kGenericFailure;
}

namespace {

template <typename T>
void CopyValueElements(IPropertyArrayAccessor* arr, CBaseClass* destination, CBaseClass* source, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        T element{};
        arr->GetAt(source, i, &element);
        arr->Add(destination, &element);
    }
}

// Value arrays hold their elements by type: each element goes through a buffer of that type.
void CopyValueElements(CPropertyInfo* p, CBaseClass* destination, CBaseClass* source, int32_t count) {
    IPropertyArrayAccessor* arr = p->GetArrayAccessor();
    switch (p->GetTypeCode()) {
    case kTypeBool: return CopyValueElements<bool>(arr, destination, source, count);
    case kTypeInt:
    case kTypeEnum: return CopyValueElements<int32_t>(arr, destination, source, count);
    case kTypeFloat: return CopyValueElements<float>(arr, destination, source, count);
    case kTypeString: return CopyValueElements<std::string>(arr, destination, source, count);
    case kTypeFilename: return CopyValueElements<CFilename>(arr, destination, source, count);
    case kTypeColor: return CopyValueElements<CColor>(arr, destination, source, count);
    case kTypeVector3: return CopyValueElements<CVector3>(arr, destination, source, count);
    case kTypeVector2: return CopyValueElements<CVector2>(arr, destination, source, count);
    case kTypeMatrix: return CopyValueElements<CMatrix>(arr, destination, source, count);
    default: return;
    }
}

}  // namespace

void CopyProperties(CBaseClass* destination, CBaseClass* source, uint32_t flags,
                    const std::vector<std::string>& excludedNames) {
    std::vector<CPropertyInfo*> properties;
    source->GetProperties(properties);
    for (CPropertyInfo* p : properties) {
        if (std::find(excludedNames.begin(), excludedNames.end(), p->GetName()) != excludedNames.end()) continue;
        if ((flags & kCopySavedOnly) && !p->IsSaved()) continue;
        if ((flags & kCopyVisibleOnly) && p->GetEditorVisibility() == 0) continue;
        if (p->GetCategory() == kCategoryValue) {
            IPropertyValueAccessor* acc = p->GetValueAccessor();
            if (!acc) continue;
            const bool init = acc->HasInitSetter(), set = acc->HasSetter();
            if (!(((flags & kCopyInitSetter) && init) || ((flags & kCopySetter) && set) ||
                  ((flags & kCopyLateOnly) && set && !init)))
                continue;
            if (p->GetTypeCode() == kTypeObjectPointer) {
                CBaseClass* value = nullptr;
                acc->GetValue(source, &value);
                if (value) CObjectIdTable::Global().GetEntry(value->GetId())->AddReference(destination, p);
            }
            acc->CopyValue(source, destination, !destination->IsInitialized());
        } else if (p->GetCategory() == kCategoryArray && !(flags & kCopyInitSetter)) {
            IPropertyArrayAccessor* arr = p->GetArrayAccessor();
            if (!arr || !arr->HasElementOperation(IPropertyArrayAccessor::kOpAdd)) continue;
            arr->Clear(destination);
            const int32_t count = arr->GetCount(source);
            if (p->GetTypeCode() == kTypeObjectPointer) {
                for (int32_t i = 0; i < count; ++i) {
                    CBaseClass* element = nullptr;
                    arr->GetAt(source, i, &element);
                    if (!element) continue;
                    CBaseClass* copy = Clone(element, true);
                    if (copy) arr->Add(destination, &copy);
                }
            } else if (arr->HasElementOperation(IPropertyArrayAccessor::kOpGetAt)) {
                CopyValueElements(p, destination, source, count);
            }
        }
    }
}

CBaseClass* Clone(CBaseClass* object, bool joinPackage) {
    CBaseClass* copy = CObjectRegistry::Get()->CreateObject(object->GetClassName());
    if (!copy) return nullptr;
    const std::vector<std::string> excluded = {"Children"};
    CopyProperties(copy, object, kCopyInitSetter | kCopySavedOnly | kCopyVisibleOnly, excluded);
    copy->Initialize();
    CopyProperties(copy, object, kCopyLateOnly | kCopySavedOnly | kCopyVisibleOnly, excluded);
    CPackageManager* manager = CPackageManager::Instance();
    if (joinPackage && manager) {
        CBaseClass* mine = PackageOf(object);
        CBaseClass* theirs = PackageOf(copy);
        if (mine != theirs) {
            if (theirs) static_cast<CPackage*>(theirs)->RemoveObject(copy);
            CPackage* target = mine ? static_cast<CPackage*>(mine) : manager->GetDefaultPackage();
            if (target) target->AddObject(copy);
        }
    }
    return copy;
}

}  // namespace brisko
