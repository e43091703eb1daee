// The query of a web address: parameters added over those of the same name, and read back.
#include "viewer/layers/web_query.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(WebQuery, AddedParametersReplaceThoseOfTheSameNameAndAreReadIgnoringCase) {
  struct Case {
    const char* address;
    const char* added;
    const char* expected;
  };
  // A question mark or & is added only where one is needed. Old parameters are dropped by whole
  // name ignoring case, so VERSION=2 gives way to version=1.1.0 while servicex stays. Empty parts
  // between && vanish, and the new parameters go last.
  for (const Case& c : {
           Case{"http://h/wfs", "SERVICE=WFS", "http://h/wfs?SERVICE=WFS"},
           Case{"http://h/wfs?", "SERVICE=WFS", "http://h/wfs?SERVICE=WFS"},
           Case{"http://h/wfs?map=a.map&", "SERVICE=WFS", "http://h/wfs?map=a.map&SERVICE=WFS"},
           Case{"http://h/w?service=wfs&request=GetCapabilities&map=x&",
                "SERVICE=WFS&REQUEST=GetFeature",
                "http://h/w?map=x&SERVICE=WFS&REQUEST=GetFeature"},
           Case{"http://h/w?servicex=1&&VERSION=2", "SERVICE=WFS&version=1.1.0",
                "http://h/w?servicex=1&SERVICE=WFS&version=1.1.0"},
       }) {
    EXPECT_EQ(viewer::WithQuery(c.address, c.added), c.expected) << c.address;
  }
  EXPECT_EQ(viewer::QueryValue("http://h/w?map=x&Service=wfs", "SERVICE"), "wfs");
  // A name without a value gives empty text, which differs from nullopt for a missing name.
  EXPECT_EQ(viewer::QueryValue("http://h/w?SERVICE", "service"), "");
  EXPECT_EQ(viewer::QueryValue("http://h/w?SERVICES=WFS", "SERVICE"), std::nullopt);
  // Text before the question mark is path, not query.
  EXPECT_EQ(viewer::QueryValue("http://h/SERVICE=WFS", "SERVICE"), std::nullopt);
  // Encoding works on UTF-8 bytes, so Ł becomes two codes, and a space becomes %20, not a plus.
  EXPECT_EQ(viewer::QueryEncoded("sea:buoys & Łeba"), "sea%3Abuoys%20%26%20%C5%81eba");
}
