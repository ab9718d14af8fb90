// Command callers: for every signature, the type ids attached to the client's argument pointers
// (which pass unchanged and unowned), the signature handed on, the refusal of null arguments
// before anything is sent, and the ids without a caller.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ulvo_commands_testing/InProcessCommandManager.h"
#include "CommandCaller.h"
#include "OddSignature.h"
#include "mv/SignatureTable.h"

namespace {

// The parameter lists of the catalogue, by function-type id, in the short codes below.
const std::map<uint32_t, const char*> kParameters = {
    {0, ""}, {1, ""}, {12, ""}, {16, ""}, {29, ""}, {43, ""}, {49, ""}, {52, ""}, {74, ""},
    {9, "S"}, {11, "S"}, {17, "S"}, {20, "S"}, {23, "S"}, {24, "S"}, {25, "S"}, {30, "S"}, {37, "S"}, {45, "S"},
    {48, "S"}, {50, "S"},
    {10, "B"}, {13, "B"}, {14, "B"}, {21, "B"}, {32, "B"}, {53, "B"},
    {15, "S T"}, {26, "S T"}, {44, "S T"},
    {18, "S S"}, {19, "S S"}, {38, "S S"}, {51, "S S"}, {71, "S S"}, {75, "S S"}, {76, "S S"}, {77, "S S"},
    {78, "S S"},
    {22, "I"}, {36, "I"}, {54, "I"}, {73, "I"},
    {27, "S T B"}, {28, "I T"}, {35, "I T"}, {31, "AS S"}, {33, "I B"}, {34, "I R"},
    {39, "S S B"}, {62, "S S B"}, {40, "S S F"}, {41, "S S V2i"}, {42, "S S V2"},
    {46, "U"}, {88, "U"}, {47, "U B"}, {55, "I I"}, {56, "I V3"}, {90, "I V3"}, {57, "C"}, {58, "C C"},
    {59, "E"}, {81, "E"}, {60, "S E"}, {61, "S E V3"}, {63, "S S AR FT"}, {64, "S Er B"}, {65, "S I"},
    {66, "S I E"}, {67, "S I V3"}, {68, "S I V3 I"}, {69, "S C"}, {70, "S C C"}, {72, "S U"}, {79, "H"},
    {80, "H V3"}, {82, "S AI AR"}, {83, "AF"}, {84, "S F E U"}, {85, "S E I V3 V3"}, {86, "S E U"},
    {87, "S I I U"}, {89, "E AH"},
};

// The type id each declared parameter type travels with.
const std::map<std::string, uint32_t> kTypeIds = {
    {"B", 1000000},  {"F", 1000020},  {"C", 1000030},  {"H", 1000040},   {"AH", 1000044}, {"I", 1000050},
    {"AI", 1000054}, {"U", 1000090},  {"E", 1000131},  {"AF", 1000144},  {"S", 1000191}, {"AS", 1000194},
    {"V2", 1000201}, {"V2i", 1000211}, {"V3", 1000221}, {"Er", 2000021}, {"FT", 2000031}, {"R", 2000061},
    {"AR", 2000064}, {"T", 2000171},
};

std::vector<uint32_t> expectedTypes(uint32_t id) {
    std::vector<uint32_t> types;
    std::istringstream in(kParameters.at(id));
    std::string code;
    while (in >> code) {
        types.push_back(kTypeIds.at(code));
    }
    return types;
}

TEST(CommandCallers, EverySignatureTagsItsArgumentsWithTheDeclaredTypes) {
    ASSERT_EQ(kParameters.size(), 84u);
    for (const auto& [id, codes] : kParameters) {
        SCOPED_TRACE(id);
        const MV::FunctionTypeInfo& signature = MV::SignatureTable::descriptor(id);
        ASSERT_EQ(signature.typeID(), id);
        const std::unique_ptr<BaseCommandCallerFactory> caller = createCommandCallerFactory(signature);
        ASSERT_TRUE(caller);
        const std::vector<uint32_t> types = expectedTypes(id);
        std::vector<long> storage(types.size() + 1);
        std::vector<void*> args;
        for (long& slot : storage) {
            args.push_back(&slot);
        }
        test::InProcessCommandManager manager;
        uint64_t ticket = 99;
        const MV::Return<void> sent =
            caller->callCommand(&manager, "NO.SUCH.Command", signature, &ticket, args.data(), (id % 2) == 0);
        EXPECT_EQ(sent.getErrorCode(), 1284u);  // the manager's answer, unchanged
        const auto requests = manager.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].name, "NO.SUCH.Command");
        EXPECT_EQ(requests[0].signature, id);
        EXPECT_EQ(requests[0].ignoreReturnValue, (id % 2) == 0);
        EXPECT_EQ(requests[0].argumentTypes, types);
        ASSERT_EQ(requests[0].argumentData.size(), types.size());
        for (size_t i = 0; i < types.size(); ++i) {
            EXPECT_EQ(requests[0].argumentData[i], args[i]);
        }
        EXPECT_EQ(ticket, 99u);
    }
}

TEST(CommandCallers, NullArgumentsAreRefusedBeforeSending) {
    test::InProcessCommandManager manager;
    uint64_t ticket = 0;
    int value = 4;
    MV::String text("x");
    void* oneNull[] = {&text, nullptr};
    struct Case {
        uint32_t id;
        void** args;
        bool refused;
    };
    const Case cases[] = {{65, nullptr, true}, {65, oneNull, true}, {54, nullptr, true},
                          {52, nullptr, false}, {0, nullptr, false}, {43, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const size_t before = manager.requests().size();
        const MV::FunctionTypeInfo& signature = MV::SignatureTable::descriptor(c.id);
        const MV::Return<void> sent =
            createCommandCallerFactory(signature)->callCommand(&manager, "C", signature, &ticket, c.args, false);
        if (c.refused) {
            EXPECT_EQ(sent.getErrorCode(), 256u);
            EXPECT_EQ(manager.requests().size(), before);
        } else {
            sent.ignoreError();
            EXPECT_EQ(manager.requests().size(), before + 1);
            EXPECT_TRUE(manager.requests().back().argumentTypes.empty());
        }
    }
    (void)value;
}

TEST(CommandCallers, OnlyCatalogueIdsHaveCallers) {
    for (uint32_t id : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 91u, 4000001u}) {
        EXPECT_FALSE(createCommandCallerFactory(oddSignature(id))) << id;
    }
}

}  // namespace
