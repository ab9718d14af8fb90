#include "mv/XPathDocument.h"

#include <tinyxml.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "XPathQuery.h"

namespace {

// The names of an absolute path of plain child steps ("/CONFIG/OPTIONS/NETWORK"); false for
// any other form (predicates, wildcards, "//", axes, prefixes, relative paths).
bool plainSteps(const std::string& path, std::vector<std::string>& steps) {
    if (path.size() < 2 || path[0] != '/') {
        return false;
    }
    size_t begin = 1;
    while (begin <= path.size()) {
        const size_t end = std::min(path.find('/', begin), path.size());
        if (end == begin) {
            return false;
        }
        for (size_t i = begin; i < end; ++i) {
            const char c = path[i];
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
            if (!letter && !(other && i > begin)) {
                return false;
            }
        }
        steps.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return true;
}

const std::string kTooDeep = "Elements nested deeper than " + std::to_string(xpath::kMaxNesting) + " levels";

// The first element in document order at the end of the steps below parent.
TiXmlElement* walk(const TiXmlNode* parent, const std::vector<std::string>& steps, size_t step) {
    const char* name = steps[step].c_str();
    for (const TiXmlElement* e = parent->FirstChildElement(name); e != nullptr; e = e->NextSiblingElement(name)) {
        if (step + 1 == steps.size()) {
            return const_cast<TiXmlElement*>(e);
        }
        if (TiXmlElement* found = walk(e, steps, step + 1)) {
            return found;
        }
    }
    return nullptr;
}

TiXmlElement* firstElement(const TiXmlNode* context, const std::string& path) {
    // A plain path is walked in place: the query would copy the whole document first, every
    // large text included.
    std::vector<std::string> steps;
    const TiXmlDocument* document = context->GetDocument();
    if (document != nullptr && plainSteps(path, steps)) {
        return walk(document, steps, 0);
    }
    TiXmlNode* node = xpath::first(context, path);
    return node != nullptr ? node->ToElement() : nullptr;
}

// The file's bytes with line ends made "\n", as TinyXML's own file loading gives them. False
// when it cannot be opened or read (a folder, for one).
bool readNormalized(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // Read through the stream, which turns a failed read into badbit rather than an exception.
    std::string bytes;
    char chunk[16384];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) {
        return false;
    }
    text.clear();
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
            continue;
        }
        text += '\n';
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
        }
    }
    return true;
}

}  // namespace

CXPathDocument::CXPathDocument() : root(nullptr) {}

CXPathDocument::CXPathDocument(const CXPathDocument& other) = default;

CXPathDocument& CXPathDocument::operator=(const CXPathDocument& other) = default;

CXPathDocument::~CXPathDocument() = default;

TiXmlDocument* CXPathDocument::getDocument() const {
    return document.get();
}

void CXPathDocument::reset() {
    document.reset();
    root = nullptr;
}

bool CXPathDocument::loadFile(const std::string& path) {
    reset();
    auto doc = std::make_shared<TiXmlDocument>();
    std::string text;
    if (readNormalized(path, text)) {
        doc->SetValue(path.c_str());
        if (!xpath::parse(*doc, text)) {
            errorDescription = kTooDeep;
            return false;
        }
    } else {
        doc->SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
    }
    if (doc->Error()) {
        errorDescription = "Error at line " + std::to_string(doc->ErrorRow()) + " (" +
                           std::to_string(doc->ErrorCol()) + ") : " + doc->ErrorDesc();
        return false;
    }
    document = std::move(doc);
    root = document->RootElement();
    return true;
}

bool CXPathDocument::loadFromString(const std::string& text) {
    reset();
    document = std::make_shared<TiXmlDocument>();
    if (!xpath::parse(*document, text)) {
        errorDescription = kTooDeep;
    }
    root = document->RootElement();
    return true;
}

bool CXPathDocument::saveFile(const std::string& path) const {
    return document != nullptr && document->SaveFile(path.c_str());
}

std::string CXPathDocument::toString() const {
    if (document == nullptr) {
        return std::string();
    }
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document->Accept(&printer);
    return printer.Str();
}

CXPathNode CXPathDocument::findNode(const std::string& path) const {
    return root != nullptr ? CXPathNode(firstElement(root, path)) : CXPathNode();
}

CXPathNode CXPathDocument::findNode(const CXPathNode& node, const std::string& path) const {
    return node.exist() ? CXPathNode(firstElement(node.getElement(), path)) : CXPathNode();
}

std::vector<CXPathNode> CXPathDocument::findNodes(const std::string& path) const {
    return findNodes(getRootPathNode(), path);
}

std::vector<CXPathNode> CXPathDocument::findNodes(const CXPathNode& node, const std::string& path) const {
    std::vector<CXPathNode> result;
    if (!node.exist()) {
        return result;
    }
    std::vector<TiXmlNode*> nodes;
    xpath::select(node.getElement(), path, nodes);
    for (TiXmlNode* n : nodes) {
        if (TiXmlElement* e = n->ToElement()) {
            result.emplace_back(e);
        }
    }
    return result;
}

CXPathNode CXPathDocument::findNode(const std::string& path, const std::string& keyPath,
                                    const std::string& keyValue) const {
    if (keyPath.empty() || path.compare(0, keyPath.size(), keyPath) != 0) {
        return findNode(path);
    }
    CXPathNode chosen;
    for (const CXPathNode& candidate : findNodes(keyPath)) {
        // A key element without content has no leading text to compare.
        const TiXmlNode* lead = candidate.getElement()->FirstChild();
        if (lead != nullptr && keyValue == lead->Value()) {
            chosen = candidate;
            break;
        }
    }
    if (!chosen.exist() || path.size() == keyPath.size()) {
        return chosen;
    }
    if (path[keyPath.size()] != '/') {
        return CXPathNode();
    }
    std::string rest = path.substr(keyPath.size() + 1);
    TiXmlElement* current = chosen.getElement();
    for (size_t slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/')) {
        current = firstElement(current, rest.substr(0, slash));
        if (current == nullptr) {
            return CXPathNode();
        }
        rest = rest.substr(slash + 1);
    }
    return CXPathNode(firstElement(current, rest));
}

CXPathNode CXPathDocument::findNode(const std::string& path, const std::string& keyPath, const int* key) const {
    return findNode(path, keyPath, key != nullptr ? std::to_string(*key) : std::string());
}

CXPathNode CXPathDocument::addNode(const std::string& name) {
    return addNode(getRootPathNode(), name);
}

CXPathNode CXPathDocument::addNode(const CXPathNode& parent, const std::string& name) {
    if (!parent.exist() || name.empty()) {
        return CXPathNode();
    }
    TiXmlElement* e = new TiXmlElement(name.c_str());
    parent.getElement()->LinkEndChild(e);
    return CXPathNode(e);
}

CXPathNode CXPathDocument::addNode(const CXPathNode& parent, const CXPathNode& other) {
    if (!parent.exist() || !other.exist()) {
        return CXPathNode();
    }
    TiXmlNode* copy = parent.getElement()->InsertEndChild(*other.getElement());
    return CXPathNode(copy != nullptr ? copy->ToElement() : nullptr);
}

CXPathNode CXPathDocument::addNode(const CXPathNode& other) {
    return addNode(getRootPathNode(), other);
}

CXPathNode CXPathDocument::makeNode(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return CXPathNode();  // a single relative step has no ancestor to hang it on
    }
    const std::string parentPath = path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    if (name.empty()) {
        return CXPathNode();
    }
    if (parentPath.empty()) {
        // "/NAME": the document element itself; a document has only one.
        if (root != nullptr) {
            return CXPathNode();
        }
        if (document == nullptr) {
            document = std::make_shared<TiXmlDocument>();
        }
        root = new TiXmlElement(name.c_str());
        document->LinkEndChild(root);
        return CXPathNode(root);
    }
    CXPathNode parent = findNode(parentPath);
    if (!parent.exist()) {
        parent = makeNode(parentPath);
    }
    return addNode(parent, name);
}

CXPathNode CXPathDocument::makeNode(const std::string& path, const std::string& keyPath, const std::string& keyValue) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return CXPathNode();
    }
    const CXPathNode parent = findNode(path.substr(0, slash), keyPath, keyValue);
    return addNode(parent, path.substr(slash + 1));
}

CXPathNode CXPathDocument::makeNode(const std::string& path, const std::string& keyPath, const int* key) {
    return makeNode(path, keyPath, key != nullptr ? std::to_string(*key) : std::string());
}

CXPathNode CXPathDocument::findormakeNode(const std::string& path, bool) {
    CXPathNode node = findNode(path);
    return node.exist() ? node : makeNode(path);
}

void CXPathDocument::removeNode(const std::string& path) {
    removeNode(findNode(path));
}

void CXPathDocument::removeNode(const CXPathNode& context, const std::string& path) {
    removeNode(findNode(context, path));
}

void CXPathDocument::removeNode(const CXPathNode& node) {
    TiXmlElement* e = node.getElement();
    if (e == nullptr || e->Parent() == nullptr) {
        return;
    }
    if (e == root) {
        root = nullptr;
    }
    e->Parent()->RemoveChild(e);
}
