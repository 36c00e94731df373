/*
 * Tests the text helpers: blank detection, RemoveBlanks, StripQuotes, and CompareVariantValues
 * with a byte comparison passed in. CompareVariantValues decides how to compare by the type of its
 * first value, and throws CatalogueError where a text or a real has no integer value to compare
 * with.
 */
#include "str_utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "catalogue_error.h"

namespace {

TEST(StrUtils, BlankTextAndRemoveBlanks) {
    EXPECT_TRUE(IsBlankText(""));
    // Control characters such as \x01 count as blank, not only spaces, tabs and line breaks.
    EXPECT_TRUE(IsBlankText(" \t\r\n \x01"));
    EXPECT_FALSE(IsBlankText("  a "));

    struct Case { const char* in; const char* out; } cases[] = {
        {"   ", ""},
        {"  a.exe  ", "a.exe"},
        {" one.exe   two.exe ", "one.exetwo.exe"},
        {"a.exe\r\nb.exe", "a.exeb.exe"},
        {"a \r \nb", "ab"},       // blanks go first, so the CR and LF meet
        {"a\r\r\n\nb", "a\r\nb"},  // one pass: the pair left behind stays
        {"\tx\t", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(RemoveBlanks(c.in), c.out) << c.in;
}

TEST(StrUtils, StripQuotesRemovesOneEnclosingPairOnly) {
    // A lone quote is both first and last character yet is kept, so removal needs at least two
    // characters.
    struct Case { const char* in; const char* out; } cases[] = {
        {"\"", "\""},  {"\"\"", ""},        {"\"a b\"", "a b"}, {"\"a b", "\"a b"},
        {"a b\"", "a b\""}, {"\"\"a\"\"", "\"a\""}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StripQuotes(c.in, '"'), c.out) << c.in;
    EXPECT_EQ(StripQuotes("'x'", '\''), "x");
}

// Plain byte order, in which "abc" sorts after "ABC".
int ByteCompare(std::string_view a, std::string_view b) { return a.compare(b); }

TEST(StrUtils, CompareVariantValuesDecidesByTheFirstType) {
    auto text = TVariant::FromText;
    auto integer = [](std::int64_t i) { return TVariant::FromInteger(i); };
    auto real = [](double d) { return TVariant::FromReal(d); };
    TVariant empty;

    EXPECT_EQ(CompareVariantValues(text("abc"), text("ABC"), ByteCompare), 1);
    EXPECT_EQ(CompareVariantValues(text("a"), text("b"), ByteCompare), -1);
    EXPECT_EQ(CompareVariantValues(text("same"), text("same"), ByteCompare), 0);
    EXPECT_EQ(CompareVariantValues(integer(2), integer(10), ByteCompare), -1);
    EXPECT_EQ(CompareVariantValues(integer(INT64_MAX), integer(-1), ByteCompare), 1);  // no overflow
    // With an integer first, the text is trimmed and parsed as a number: 7 equals " 7 ".
    EXPECT_EQ(CompareVariantValues(integer(7), text(" 7 "), ByteCompare), 0);
    EXPECT_EQ(CompareVariantValues(real(1.5), integer(1), ByteCompare), 1);
    EXPECT_EQ(CompareVariantValues(text("10"), integer(9), ByteCompare), -1);  // compared as text
    // An empty first value compares equal to anything, while an empty second value sorts below any
    // text.
    EXPECT_EQ(CompareVariantValues(empty, text("x"), ByteCompare), 0);
    EXPECT_EQ(CompareVariantValues(text("x"), empty, ByteCompare), 1);
    TVariant ole;
    ole.type = TVarType::OleStr;
    ole.text = "b";
    // An OleStr first value gives 0 here, whereas a plain text "b" against "a" would give 1.
    EXPECT_EQ(CompareVariantValues(ole, text("a"), ByteCompare), 0);
    EXPECT_THROW(CompareVariantValues(integer(1), text("one"), ByteCompare), CatalogueError);
    // A double with no 64-bit integer value cannot be compared with an integer.
    for (double d : {std::nan(""), 1e300, -1e19, 0x1p63})
        EXPECT_THROW(CompareVariantValues(integer(0), real(d), ByteCompare), CatalogueError) << d;
    // -2^63 is exactly INT64_MIN and converts, so 0 compares greater; 2^63 is one past INT64_MAX
    // and throws.
    EXPECT_EQ(CompareVariantValues(integer(0), real(-0x1p63), ByteCompare), 1);
}

}  // namespace
