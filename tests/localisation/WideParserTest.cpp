// The wide field parser: fields, escapes on demand, conversions through the parser's code page.
#include "localisation/Lxwparser.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(LxWideParser, SplitsFieldsAndDecodesOnlyWhenAsked) {
    TLxWideParser Parser(u"a#Tb\t\t\u0416\t7", u'\t');
    // Looking at the current field does not consume it: GetString returns the same field next, now
    // with #T decoded to a tab. GetRestValue does not consume either.
    EXPECT_EQ(Parser.GetCurrentValue(), u"a#Tb");
    Parser.Decode = true;
    EXPECT_EQ(Parser.GetString(), u"a\tb");
    EXPECT_EQ(Parser.GetString(), u"");
    EXPECT_EQ(Parser.GetRestValue(), u"\u0416\t7");
    Parser.CodePage = 1251;
    EXPECT_EQ(Parser.GetAnsiString(), "\xC6");
    EXPECT_EQ(Parser.GetInteger(), 7);
    EXPECT_TRUE(Parser.Eol());
    // At the end of the line the Def methods return the default they are given.
    EXPECT_EQ(Parser.GetCharDef(u'd'), u'd');
    EXPECT_EQ(Parser.GetIntegerDef(5), 5);
}

TEST(LxWideParser, ReadsBooleansAndRefusesOtherText) {
    TLxWideParser Parser(u"Yes,0,maybe", u',');
    EXPECT_TRUE(Parser.GetBoolean());
    EXPECT_FALSE(Parser.GetBoolean());
    try {
        Parser.GetBoolean();
        FAIL() << "maybe read as a boolean";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message, "maybe is not a boolean value");
    }
}

TEST(LxWideParser, EscapesRoundTrip) {
    const std::u16string Text = u"#\t\n\r\u20AC#x";
    // The first "#" doubles and the tab becomes "#T", which gives the three in a row.
    EXPECT_EQ(TLxWideParser::CodeStr(Text), u"###T#L#C\u20AC##x");
    EXPECT_EQ(TLxWideParser::DecodeStr(TLxWideParser::CodeStr(Text)), Text);
    // An unknown escape and a "#" at the end are kept as they are.
    EXPECT_EQ(TLxWideParser::DecodeStr(u"#x#"), u"#x#");
}

} // namespace
