/*
 * Tests the two ways TGIS_Tokenizer splits text and the cursor that walks the result. Execute
 * treats separators as gaps and drops empty tokens, while ExecuteEx reads a record whose empty
 * fields count. Both replace the previous tokens and put the cursor back at the first one.
 */
#include "foundation/tokenizer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Tokens = std::vector<std::string>;

// The flag decides only whether separators inside quotes are protected; a token enclosed in
// matching quotes loses them either way, and doubled quotes inside become one. With the flag off,
// "b,c" in quotes is split first, and each half keeps its unmatched quote.
TEST(TGIS_Tokenizer, ExecuteSplitsTrimsAndUnquotes) {
  struct Case {
    std::string text;
    std::string delims;
    bool quotes;
    Tokens expected;
  } cases[] = {
      {"a, b,,c", ",", false, {"a", "b", "c"}},
      {"  x  ", ",", false, {"x"}},
      {"", ",", false, {}},
      {" \t ", ",", false, {}},
      {",,a,,", ",", false, {"a"}},
      {"a ,b", ",", false, {"a", "b"}},
      {"a,\"b,c\",d", ",", true, {"a", "b,c", "d"}},
      {"a,\"b,c\",d", ",", false, {"a", "\"b", "c\"", "d"}},
      {"'it''s'", ",", false, {"it's"}},
      {"\"say \"\"hi\"\"\"", ",", false, {"say \"hi\""}},
      {"'", ",", false, {""}},         // a lone quote encloses nothing
      {"'a\"", ",", false, {"'a\""}},  // different quotes stay
      {"a;b:c", ";:", false, {"a", "b", "c"}},
      {"PARAM[ \"x y\" , 5 ]", " [],", true, {"PARAM", "x y", "5"}},
      {"a\tb", " \t", false, {"a", "b"}},
      {"zażółć,gęślą", ",", false, {"zażółć", "gęślą"}},  // UTF-8 passes through
  };
  // One tokenizer serves all rows, so tokens left over from an earlier split would show up as a
  // mismatch.
  TGIS_Tokenizer t;
  for (const auto& c : cases) {
    t.Execute(c.text, c.delims, c.quotes);
    EXPECT_EQ(t.Result(), c.expected) << c.text;
  }
}

// Empty fields are kept, including one after a final separator, except that runs of blanks count
// as one when the blank itself separates. Text between a closing quote and the next separator
// voids the whole record, while a quote left open runs to the end, separators included.
TEST(TGIS_Tokenizer, ExecuteExSplitsDelimitedRecords) {
  struct Case {
    std::string text;
    char delim;
    char quote;
    Tokens expected;
  } cases[] = {
      {"a,,b", ',', '"', {"a", "", "b"}},
      {"a,", ',', '"', {"a", ""}},
      {"a, ", ',', '"', {"a", ""}},  // the blank after the last separator is no field's end
      {"a,b , ", ',', '"', {"a", "b", ""}},
      {",", ',', '"', {"", ""}},
      {"", ',', '"', {}},
      {"   ", ',', '"', {}},
      {" a , b ", ',', '"', {"a", "b"}},
      {"\"x,y\",z", ',', '"', {"x,y", "z"}},
      {"\" keep \",z", ',', '"', {" keep ", "z"}},  // no doubled quote: taken as it stands
      {"\" say \"\"hi\"\" \",z", ',', '"', {" say \"hi\" ", "z"}},  // doubled quote: kept whole
      {"\"x\" y,z", ',', '"', {}},                                // junk after the closing quote
      {"\"open,end", ',', '"', {"open,end"}},                     // no closing quote
      {"a b   c", ' ', '"', {"a", "b", "c"}},
      {"\"a b\" c", ' ', '"', {"a b", "c"}},
      {"a\t\tb", '\t', '"', {"a", "", "b"}},  // tab is no blank when it separates
      {"a\t,b", ',', '"', {"a\t", "b"}},      // a trailing tab stays
      {"'x;y';z", ';', '\'', {"x;y", "z"}},
      {"1,\"2\",3", ',', '"', {"1", "2", "3"}},
  };
  TGIS_Tokenizer t;
  for (const auto& c : cases) {
    t.ExecuteEx(c.text, c.delim, c.quote);
    EXPECT_EQ(t.Result(), c.expected) << c.text;
  }
  // Without further arguments the separator is a comma and the quote a double quote.
  t.ExecuteEx("p, \"q\"");
  EXPECT_EQ(t.Result(), (Tokens{"p", "q"}));
  t.ExecuteEx("p;\"q;r\"", ';');
  EXPECT_EQ(t.Result(), (Tokens{"p", "q;r"}));
}

// CurrentToken gives an empty text before any split and past the end, so Eof is what tells the end
// from an empty field.
TEST(TGIS_Tokenizer, CursorWalksTheLastSplit) {
  TGIS_Tokenizer t;
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.CurrentToken(), "");
  t.Execute("a b", " ");
  EXPECT_EQ(t.CurrentToken(), "a");
  t.MoveNext();
  EXPECT_EQ(t.CurrentToken(), "b");
  EXPECT_FALSE(t.Eof());
  t.MoveNext();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.CurrentToken(), "");
  // Unlike the cursor, at() is checked access: two tokens have indexes 0 and 1, so 2 throws.
  EXPECT_THROW((void)t.Result().at(2), std::out_of_range);
  t.MoveFirst();
  EXPECT_EQ(t.CurrentToken(), "a");
  // Moves off the first token so that the reset by the next split can be seen.
  t.MoveNext();
  t.ExecuteEx("x,y");  // every split resets the cursor
  EXPECT_EQ(t.CurrentIndex(), 0);
  EXPECT_EQ(t.CurrentToken(), "x");
}
