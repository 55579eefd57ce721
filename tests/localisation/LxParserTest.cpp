/*
 * Checks the field parser by giving it short literal texts and reading them back from left to
 * right. The getters move the parser on, so the expected values depend on the order of the calls
 * within a test, while GetCurrentValue and PeekChar look without moving. The number and escape
 * conversions are static and run without a parser. Two smaller groups cover the list of an
 * object's published properties and the larger and smaller of two integers.
 */
#include "localisation/LxParser.h"
#include "framework/Font.h"
#include "localisation/LxDictio.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(LxStringParser, FieldsEndAtSeparatorsAndAdjacentSeparatorsGiveAnEmptyField) {
    TLxStringParser Parser("1,,3", ',');
    EXPECT_EQ(Parser.GetInteger(), 1);
    // Looking at the empty field between the commas does not consume it; the GetString that
    // follows does, and the 3 is still to come.
    EXPECT_EQ(Parser.GetCurrentValue(), "");
    EXPECT_EQ(Parser.GetString(), "");
    EXPECT_FALSE(Parser.Eol());
    EXPECT_EQ(Parser.GetInteger(), 3);
    EXPECT_TRUE(Parser.Eol());
    // At the end the Def getters give their defaults; GetIntegerDef still reads an (empty) field.
    EXPECT_EQ(Parser.GetStringDef("d"), "d");
    EXPECT_EQ(Parser.GetIntegerDef(7), 7);
    EXPECT_TRUE(Parser.GetBooleanDef(true));
}

TEST(LxStringParser, DecodesFieldsOnlyWhenAsked) {
    // The separator is a real tab, while "#T" is a coded one. A coded tab therefore does not end
    // the field, and decoding has to come after splitting.
    TLxStringParser Parser("a#Tb\tc##", '\t');
    EXPECT_EQ(Parser.GetCurrentValue(), "a#Tb");
    Parser.SetDecodeFields(true);
    EXPECT_EQ(Parser.GetString(), "a\tb");
    EXPECT_EQ(Parser.GetString(), "c#");
}

TEST(LxStringParser, ReadsBooleansAndRefusesOtherFields) {
    struct Case {
        const char* Field;
        bool Value;
    };
    // Words are matched without regard to case. A number other than 0 and 1 is refused, not taken
    // as true, as the 2 below shows.
    for (Case C :
         {Case{"0", false}, {"false", false}, {"No", false}, {"1", true}, {"TRUE", true}, {"YES", true}}) {
        TLxStringParser Parser(C.Field, ',');
        EXPECT_EQ(Parser.GetBoolean(), C.Value) << C.Field;
    }
    TLxStringParser Two("2", ',');
    try {
        Two.GetBoolean();
        FAIL() << "2 read as a boolean";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message, "2 is not a boolean value");
    }
}

TEST(LxStringParser, ReadsNumbersWithAPointWhateverTheLocale) {
    TLxStringParser Parser("2.5;x;", ';');
    EXPECT_DOUBLE_EQ(Parser.GetFloat(), 2.5);
    EXPECT_THROW(Parser.GetInteger(), EConvertError);
    EXPECT_THROW(Parser.GetInteger(), EConvertError); // an empty field is no number either
}

TEST(LxStringParser, FloatsFollowTheDecimalSyntaxOnly) {
    struct Case {
        const char* Text;
        double Value;
    };
    // A sign, surrounding blanks, an exponent, and a point without digits on one side are all
    // accepted.
    for (Case C : {Case{"+1.5", 1.5},
                   {"-2.25", -2.25},
                   {" 3 ", 3},
                   {".5", 0.5},
                   {"4.", 4},
                   {"1e3", 1000},
                   {"2.5E-1", 0.25},
                   {"+7e+1", 70}})
        EXPECT_DOUBLE_EQ(TLxStringParser::StrToFloat(C.Text), C.Value) << C.Text;
    // The C library's strtod takes "inf", "nan" and "0x10", so these cases keep the parser from
    // relying on it alone. A lone sign or point and an exponent without digits are refused too.
    for (const char* Text :
         {"inf", "-infinity", "nan", "NAN", "0x10", "1,5", "1e", "+", ".", "", "1.2.3", "e5"})
        EXPECT_THROW(TLxStringParser::StrToFloat(Text), EConvertError) << Text;
}

TEST(LxStringParser, TakesAndPeeksCharactersAndSkipsWhiteSpace) {
    TLxStringParser Parser(" \t\r\nab", ',');
    Parser.RemoveWhiteSpaces();
    EXPECT_EQ(Parser.PeekChar(), 'a');
    EXPECT_EQ(Parser.TakeChar(), 'a');
    EXPECT_EQ(Parser.TakeChar(), 'b');
    // Taking a character past the end gives a zero character and does not throw.
    EXPECT_EQ(Parser.TakeChar(), '\0');
}

TEST(LxStringParser, EscapeCoding) {
    struct Case {
        const char* Coded;
        const char* Decoded;
    };
    // A "#" that starts no known code stays as it is, whether it ends the text or precedes another
    // letter. The codes are case sensitive: "#C" is a carriage return, "#c" is plain text.
    for (Case C :
         {Case{"a#Tb#Lc#Cd##e", "a\tb\nc\rd#e"}, {"end#", "end#"}, {"#X", "#X"}, {"#c", "#c"}, {"", ""}})
        EXPECT_EQ(TLxStringParser::DecodeStr(C.Coded), C.Decoded) << C.Coded;
    // Coding has to escape "#" itself: if "#T literal" were left unchanged, decoding would turn
    // its first two characters into a tab.
    for (const char* Text : {"a\tb\nc\rd#e", "##", "#T literal", "\r\n"})
        EXPECT_EQ(TLxStringParser::DecodeStr(TLxStringParser::CodeStr(Text)), Text);
}

TEST(LxPropInfoList, ListsThePublishedPropertiesOfTheAskedKindsInDeclaredOrder) {
    struct Case {
        TTypeKinds Kinds;
        std::vector<AnsiString> Names;
    };
    TFont Font;
    // The names are those TFont publishes, so publishing another property of one of these kinds
    // changes the expected lists. Methods give an empty list, for which even index 0 is out of
    // range in the checks below.
    for (const Case& C : {Case{{tkString}, {"Name"}}, Case{{tkEnumeration, tkSet}, {"Pitch", "Style"}},
                          Case{{tkInteger}, {"Charset", "Color", "Height", "Size"}}, Case{{tkMethod}, {}}}) {
        TLxPropInfoList List(&Font, C.Kinds);
        std::vector<AnsiString> Names;
        for (int I = 0; I < List.Count(); ++I)
            Names.push_back(List.Get(I)->Name);
        EXPECT_EQ(Names, C.Names);
        EXPECT_THROW(List.Get(List.Count()), ERangeError);
        EXPECT_THROW(List.Get(-1), ERangeError);
    }
    // An object without published information has none.
    TObject Plain;
    // The object is asked for kinds that TFont does have, so the zero comes from the object and
    // not from the filter.
    EXPECT_EQ(TLxPropInfoList(&Plain, {tkString, tkInteger}).Count(), 0);
}

TEST(LxDictio, MaxAndMinIntegerOfTwo) {
    // Both argument orders are tried, so a function that gave back a fixed argument would fail.
    EXPECT_EQ(MaxInteger(-3, 2), 2);
    EXPECT_EQ(MaxInteger(2, -3), 2);
    EXPECT_EQ(MinInteger(-3, 2), -3);
    EXPECT_EQ(MinInteger(2, -3), -3);
}

} // namespace
