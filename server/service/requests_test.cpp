/*
 * Table-driven tests of the request readers. Each case pairs a body or address with its expected
 * outcome, and the input is streamed into every failed check so the failing case is named. Besides
 * accept and reject, the sign-up cases pin the exact reason text, and a final case checks trimming
 * and the default org name.
 */
#include "server/service/requests.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(Requests, EmailAddresses) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"ann@example.com", true},
           {"a.b+bids@paving-co.co.uk", true},
           {"ANN@EXAMPLE.COM", true},
           {"", false},
           {"ann", false},
           {"ann@", false},
           {"@example.com", false},
           {"ann@example", false},
           {"ann@@example.com", false},
           {"a@b@example.com", false},
           {"ann smith@example.com", false},
           {"ann@exa mple.com", false},
           {"ann.@example.com", false},
           {"a..b@example.com", false},
           {"ann@-example.com", false},
           {"ann@example.c", false},
           {"ann@10.0.0.1", false},
           {"ann@example.com\r\nBcc: x@y.com", false},
       }) {
    EXPECT_EQ(isEmailAddress(c.text), c.ok) << c.text;
  }
  // 250 + 12 = 262 characters, above the 254 limit.
  EXPECT_FALSE(isEmailAddress(std::string(250, 'a') + "@example.com"));
}

TEST(Requests, SignUpBodies) {
  struct Case {
    std::string body;
    const char* reason;  // nullptr: accepted
  };
  // 201 characters, one more than the default nameChars of 200.
  const std::string longName(201, 'x');
  for (const Case& c : std::vector<Case>{
           {R"({"name":"Ann","org_name":"","email":"ann@example.com","seat_band":"1-2","ref":null})", nullptr},
           {R"({"name":" Ann ","email":"ann@example.com","seat_band":"3+","ref":"R7","extra":1})", nullptr},
           {R"({"name":"Åsa Öberg","org_name":"Väg AB","email":"asa@example.se","seat_band":"1-2","ref":null})",
            nullptr},
           {"", "The request body is not valid JSON."},
           {"{bad", "The request body is not valid JSON."},
           {"[1,2]", "The request body must be a JSON object."},
           {R"({"org_name":"","email":"ann@example.com","seat_band":"1-2"})", "`name` is missing."},
           {R"({"name":"   ","email":"ann@example.com","seat_band":"1-2"})", "Please give your name."},
           {R"({"name":42,"email":"ann@example.com","seat_band":"1-2"})", "`name` must be a text."},
           {R"({"name":"Ann","org_name":null,"email":"ann@example.com","seat_band":"1-2"})",
            "`org_name` must be a text."},
           {R"({"name":"Ann","email":["ann@example.com"],"seat_band":"1-2"})", "`email` must be a text."},
           {R"({"name":"Ann","email":"not an address","seat_band":"1-2"})", "That is not an e-mail address."},
           {R"({"name":"Ann","email":"ann@example.com","seat_band":"1–2"})", "`seat_band` must be \"1-2\" or \"3+\"."},
           {R"({"name":"Ann","email":"ann@example.com"})", "`seat_band` is missing."},
           {R"({"name":"Ann","email":"ann@example.com","seat_band":"3+","ref":5})", "`ref` must be a text."},
           {R"({"name":"Ann\nBcc","email":"ann@example.com","seat_band":"3+"})", "`name` holds control characters."},
           {R"({"name":")" + longName + R"(","email":"ann@example.com","seat_band":"3+"})", "`name` is too long."},
       }) {
    auto r = readSignUp(c.body);
    if (c.reason) {
      ASSERT_TRUE(std::holds_alternative<Refusal>(r)) << c.body;
      EXPECT_EQ(std::get<Refusal>(r).reason, c.reason) << c.body;
    } else {
      // The message is evaluated only when the assertion fails, and then `r` holds a Refusal whose
      // reason is printed.
      ASSERT_TRUE(std::holds_alternative<SignUp>(r)) << c.body << ": " << std::get<Refusal>(r).reason;
    }
  }
  auto ok = std::get<SignUp>(readSignUp(R"({"name":" Ann ","email":"ann@example.com","seat_band":"3+","ref":"R7"})"));
  EXPECT_EQ(ok.name, "Ann");
  EXPECT_EQ(ok.orgName, "");
  EXPECT_EQ(ok.ref, "R7");
}

TEST(Requests, AcceptVerifyAndRefreshBodies) {
  EXPECT_EQ(std::get<std::optional<std::string>>(readAccept(R"({"account_id":"a1"})")), "a1");
  EXPECT_EQ(std::get<std::optional<std::string>>(readAccept(R"({"account_id":null})")), std::nullopt);
  // "null" parses but is not an object, and "{" does not parse. The others fail for a missing,
  // empty or non-text account_id.
  for (const char* bad : {"{}", R"({"account_id":""})", R"({"account_id":7})", "null", "{"}) {
    EXPECT_TRUE(std::holds_alternative<Refusal>(readAccept(bad))) << bad;
  }
  EXPECT_EQ(std::get<std::string>(readVerify(R"({"type":"magiclink","token_hash":"abc"})")), "abc");
  for (const char* bad : {R"({"type":"signup","token_hash":"abc"})", R"({"token_hash":"abc"})",
                          R"({"type":"magiclink","token_hash":""})", R"({"type":"magiclink","token_hash":1})"}) {
    EXPECT_TRUE(std::holds_alternative<Refusal>(readVerify(bad))) << bad;
  }
  EXPECT_EQ(std::get<std::string>(readRefresh(R"({"refresh_token":"r"})")), "r");
  EXPECT_TRUE(std::holds_alternative<Refusal>(readRefresh(R"({"refresh_token":null})")));
  // 300 characters exceed the default tokenChars of 256.
  EXPECT_TRUE(std::holds_alternative<Refusal>(readRefresh(R"({"refresh_token":")" + std::string(300, 'r') + "\"}")));
}

}  // namespace
}  // namespace server
