#pragma once
// Id values as mission replies carry them, and the text the client must send
// back: every digit whatever the size, text ids untouched, null as nothing.
// Shared by the record readers' tests of every mission family.

struct MissionIdCase {
    const char *json; // the id's JSON value
    const char *id;   // the text read from it
};

inline constexpr MissionIdCase kMissionIdCases[] = {
    {"1000000000000000", "1000000000000000"},
    {"1234567890123456789", "1234567890123456789"},
    {"9007199254740993", "9007199254740993"}, // 2^53 + 1: no double holds it
    {"42", "42"},
    {R"("98765432109876543210")", "98765432109876543210"},
    {R"("0012")", "0012"},
    {R"("T-77")", "T-77"},
    {"null", ""},
};
