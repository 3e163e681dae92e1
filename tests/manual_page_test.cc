// The manual page (docs/protodiag.1.in) tells of both outputs: its NAME says
// SVG and the HTML page, and its DESCRIPTION names every key the page's
// script answers (its input handler's and its outlines') and the address.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_util.h"

namespace protodiag::e2e {
namespace {

const std::string kSource = PROTODIAG_SOURCE_DIR;

struct Section {
  std::string text;             // the section's lines, as written
  std::set<std::string> bolds;  // the arguments of its font requests, unescaped
};

// The few escapes the page uses, as the reader sees them.
std::string unescape(std::string text) {
  static const std::vector<std::pair<std::string, std::string>> escapes = {
      {"\\-", "-"}, {"\\%", ""},  {"\\(dq", "\""}, {"\\fR", ""},
      {"\\fB", ""}, {"\\fI", ""}, {"\\e", "\\"}};
  for (const auto& [from, to] : escapes) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      text.replace(at, from.size(), to);
      at += to.size();
    }
  }
  return text;
}

// The arguments of a request line: words, or texts in double quotes.
std::vector<std::string> arguments(const std::string& line) {
  std::vector<std::string> args;
  size_t at = line.find(' ');
  while (at != std::string::npos && at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) break;
    const bool quoted = line[at] == '"';
    const size_t start = quoted ? at + 1 : at;
    const size_t end = line.find(quoted ? '"' : ' ', start);
    args.push_back(unescape(line.substr(start, end == std::string::npos ? end : end - start)));
    at = end == std::string::npos ? end : end + 1;
  }
  return args;
}

// The sections of the page by name, in order.
std::vector<std::pair<std::string, Section>> sections(const std::string& page) {
  std::vector<std::pair<std::string, Section>> all;
  std::istringstream lines(page);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH ", 0) == 0) {
      all.push_back({line.substr(4), {}});
      continue;
    }
    if (all.empty()) continue;
    Section& s = all.back().second;
    s.text += line + "\n";
    for (const char* font : {".B ", ".BR ", ".RB ", ".BI ", ".IB "}) {
      if (line.rfind(font, 0) != 0) continue;
      for (const std::string& a : arguments(line)) s.bolds.insert(a);
    }
  }
  return all;
}

// The property name that ends just before `at` (a word, or one character
// in double quotes), spaces between; empty when there is none.
std::string property_before(const std::string& script, size_t at) {
  while (at > 0 && script[at - 1] == ' ') --at;
  if (at >= 3 && script[at - 1] == '"' && script[at - 3] == '"') return script.substr(at - 2, 1);
  size_t start = at;
  while (start > 0 && std::isalnum(static_cast<unsigned char>(script[start - 1]))) --start;
  return script.substr(start, at - start);
}

// The keys a script's handlers name: the properties of its tables of
// actions (KEY: () => ..., or KEY: walk(...) for the walking keys, which
// go with Shift) and the keys it compares with (key === "KEY"), as the
// manual page names them.
std::set<std::string> keys_of(const std::string& script) {
  static const std::map<std::string, std::string> names = {
      {"ArrowUp", "Up"},       {"ArrowDown", "Down"}, {"ArrowLeft", "Left"},
      {"ArrowRight", "Right"}, {"PageUp", "Page Up"}, {"PageDown", "Page Down"}};
  const auto named = [&](const std::string& key) {
    const auto found = names.find(key);
    return found == names.end() ? key : found->second;
  };
  std::set<std::string> keys;
  for (const std::string value : {": () =>", ": walk("}) {
    const std::string shift = value == ": walk(" ? "Shift+" : "";
    for (size_t at = script.find(value); at != std::string::npos; at = script.find(value, at + 1)) {
      const std::string key = property_before(script, at);
      if (!key.empty()) keys.insert(shift + named(key));
    }
  }
  const std::string compared = "key === \"";
  for (size_t at = script.find(compared); at != std::string::npos;
       at = script.find(compared, at + 1)) {
    const size_t start = at + compared.size();
    const size_t end = script.find('"', start);
    if (end != std::string::npos) keys.insert(named(script.substr(start, end - start)));
  }
  return keys;
}

TEST(ManualPage, HasTheSectionsInOrder) {
  std::vector<std::string> names;
  for (const auto& [name, section] : sections(read_file(kSource + "/docs/protodiag.1.in"))) {
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "OUTPUT",
                                             "ENVIRONMENT", "EXIT STATUS", "EXAMPLE"}));
}

TEST(ManualPage, NameSaysBothOutputs) {
  const auto all = sections(read_file(kSource + "/docs/protodiag.1.in"));
  ASSERT_FALSE(all.empty());
  const std::string name = unescape(all.front().second.text);
  EXPECT_NE(name.find("as SVG or as an explorable HTML page"), std::string::npos) << name;
}

TEST(ManualPage, DescriptionNamesEveryKeyOfThePageAndItsAddress) {
  Section description;
  for (const auto& [name, section] : sections(read_file(kSource + "/docs/protodiag.1.in"))) {
    if (name == "DESCRIPTION") description = section;
  }
  for (const char* script : {"input.js", "tree_view.js"}) {
    SCOPED_TRACE(script);
    const std::set<std::string> keys =
        keys_of(read_file(kSource + "/src/page/app/" + std::string(script)));
    // The handlers' tables were found: a form this test does not read would
    // leave them empty and the check vacuous.
    EXPECT_GE(keys.size(), 9u);
    for (const std::string& key : keys) {
      EXPECT_EQ(description.bolds.count(key), 1u)
          << "the manual page does not name the key " << key;
    }
  }
  const std::string text = unescape(description.text);
  EXPECT_NE(text.find("page.html# NAME"), std::string::npos);
  EXPECT_NE(text.find("page.html#family= NAME &down=2"), std::string::npos);
}

}  // namespace
}  // namespace protodiag::e2e
