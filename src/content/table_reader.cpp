// SPDX-License-Identifier: MIT
#include "content/table_reader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace ts::content {

namespace {

using json = nlohmann::json;

// Reads JSON data files into checked values and collects a line of text for each problem instead
// of stopping at the first. TableDocument parses the file and keeps the JSON tree and the error
// list; List and Items hand out TableEntry views that point into both, so a view must not outlive
// its document. A failed read returns a usable substitute, so callers must look at the error list
// before they trust the values. Entries and documents also note which names were asked for, and
// the reject calls, made after the last read, report the rest.
const char* KindName(const json& v) {
  if (v.is_boolean()) return "true/false";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a text";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "an object";
  return "null";
}

// Accepts exactly '#' and six hex digits in either case, and writes `out` only on success:
// "#1a2B3c" gives 26, 43 and 60.
bool ParseHex(std::string_view s, Color& out) {
  if (s.size() != 7 || s[0] != '#') return false;
  int c[3];
  for (int i = 0; i < 3; ++i) {
    int v = 0;
    // Two digits per channel, high one first: for i = 1 the slice starts at character 3, and "2B"
    // becomes 2 * 16 + 11 = 43.
    for (char ch : s.substr(1 + 2 * i, 2)) {
      v *= 16;
      if (ch >= '0' && ch <= '9')
        v += ch - '0';
      else if (ch >= 'a' && ch <= 'f')
        v += ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F')
        v += ch - 'A' + 10;
      else
        return false;
    }
    c[i] = v;
  }
  out = Color::Bytes(c[0], c[1], c[2]);
  return true;
}

// Where each key repeated within one object starts, in a text the parser has already accepted
// (so it is valid JSON and the scan needs no error handling), compared as the parser reads
// them.
std::vector<std::pair<std::size_t, std::string>> RepeatedKeys(std::string_view text) {
  std::vector<std::pair<std::size_t, std::string>> found;
  // One frame per open object or list. A list's frame never expects a key, so its strings are not
  // mistaken for keys of the object around it.
  struct Frame {
    bool object;
    std::set<std::string, std::less<>> keys;
    bool expect_key;
  };
  std::vector<Frame> stack;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{') {
      stack.push_back({true, {}, true});
    } else if (c == '[') {
      stack.push_back({false, {}, false});
    } else if (c == '}' || c == ']') {
      if (!stack.empty()) stack.pop_back();
    } else if (c == ',') {
      // Only in an object does a comma mean that the next string is a key.
      if (!stack.empty() && stack.back().object) stack.back().expect_key = true;
    } else if (c == '"') {
      const std::size_t start = i;
      // Skips the character after a backslash so that an escaped quote does not end the string. It
      // leaves i on the closing quote, which keeps braces and commas inside strings away from the
      // outer loop.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      if (!stack.empty() && stack.back().object && stack.back().expect_key) {
        std::string key(text.substr(start + 1, i - start - 1));
        // An escaped key is compared as the parser reads it ("\u0061" is "a").
        if (key.find('\\') != std::string::npos)
          key = json::parse(text.substr(start, i - start + 1)).get<std::string>();
        // For {"a":"a","a":1} the first key is stored, the value "a" is passed over because no key
        // is expected there, and the second key is reported at offset 9.
        if (!stack.back().keys.insert(key).second) found.emplace_back(start, std::move(key));
        stack.back().expect_key = false;
      }
    }
  }
  return found;
}

}  // namespace

// Quotes a value for an error line, with control characters escaped so that the line stays one
// line: a newline shows as \x0a.
std::string ShownText(std::string_view text) {
  constexpr std::size_t kShown = 40;  // characters of the value, before the "..."
  std::string out = "\"";
  // `shown` counts characters and `i` counts bytes; they drift apart once the text holds
  // multi-byte characters.
  std::size_t shown = 0, i = 0;
  for (; i < text.size() && shown < kShown; ++shown) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\x{:02x}", c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // A whole UTF-8 sequence, never half of one.
      std::size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
      // A sequence cut off at the end of the text must not reach past it.
      n = std::min(n, text.size() - i);
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    ++i;
  }
  out += '"';
  // The size is that of the whole value: 50 plain letters show as the first 40 followed by "...
  // (50 bytes)".
  if (i < text.size()) out += fmt::format("... ({} bytes)", text.size());
  return out;
}

TableEntry::TableEntry(const json& value, std::string where, std::vector<std::string>& errors)
    : value_(&value), where_(std::move(where)), errors_(&errors) {}

// The entry's place comes first, giving lines such as: sounds.json: clip 3: field "name": missing.
void TableEntry::Fail(std::string_view field, std::string_view problem) {
  errors_->push_back(fmt::format("{}: field {}: {}", where_, ShownText(field), problem));
}

// Notes the name before looking it up, so a field that is absent or of the wrong kind still counts
// as known. Returns null only when the key is absent; a JSON null is returned as a value and then
// fails the caller's type check.
const json* TableEntry::Field(std::string_view field, bool required) {
  asked_.emplace_back(field);
  const auto it = value_->find(field);
  if (it == value_->end()) {
    if (required) Fail(field, "missing");
    return nullptr;
  }
  return &*it;
}

// Does not note the name as asked for, so a field that is only tested here is still rejected as
// unknown.
bool TableEntry::Has(std::string_view field) const {
  return value_->find(field) != value_->end();
}

int TableEntry::Whole(std::string_view field, int min, int max) {
  const double v = Number(field, min, max);
  // If Number failed it returned `min`, which is whole, so one bad value does not give two errors.
  // A fraction is reported and then cut toward zero.
  if (v != std::floor(v)) Fail(field, fmt::format("must be a whole number, not {}", v));
  return static_cast<int>(v);
}

int TableEntry::Whole(std::string_view field, int min, int max, int fallback) {
  const double v = Number(field, min, max, fallback);
  if (v != std::floor(v)) Fail(field, fmt::format("must be a whole number, not {}", v));
  return static_cast<int>(v);
}

double TableEntry::Number(std::string_view field, double min, double max) {
  // `min` stands in for a missing or bad value, which keeps the result in range.
  return NumberAt(Field(field, true), field, min, max, min);
}

double TableEntry::Number(std::string_view field, double min, double max, double fallback) {
  return NumberAt(Field(field, false), field, min, max, fallback);
}

double TableEntry::NumberAt(const json* v, std::string_view field, double min, double max,
                            double fallback) {
  // Nothing to report here: Field has already done so if the field was required.
  if (!v) return fallback;
  if (!v->is_number()) {
    Fail(field, fmt::format("must be a number, not {}", KindName(*v)));
    return fallback;
  }
  const double d = v->get<double>();
  // Both bounds are allowed. The finite test is needed because NaN would pass the two comparisons.
  if (!std::isfinite(d) || d < min || d > max) {
    Fail(field, fmt::format("must be from {} to {}, not {}", min, max, d));
    return fallback;
  }
  return d;
}

bool TableEntry::Flag(std::string_view field, bool fallback) {
  const json* v = Field(field, false);
  if (!v) return fallback;
  if (!v->is_boolean()) {
    Fail(field, fmt::format("must be true or false, not {}", KindName(*v)));
    return fallback;
  }
  return v->get<bool>();
}

// Returns an empty text only after reporting an error, so callers such as Choice can take empty as
// already reported.
std::string TableEntry::Text(std::string_view field) {
  const json* v = Field(field, true);
  if (!v) return {};
  if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
    Fail(field, fmt::format("must be a non-empty text, not {}", KindName(*v)));
    return {};
  }
  return v->get<std::string>();
}

std::string TableEntry::Text(std::string_view field, std::string_view fallback) {
  // Looks the key up directly because Text(field) would report it missing. The absent case must
  // then note the name itself; the present case leaves that to Text.
  if (!value_->contains(field)) {
    asked_.emplace_back(field);
    return std::string(fallback);
  }
  return Text(field);
}

// Returns the position of the given text in `options`, which callers cast to an enum. Position 0
// also stands in after an error, so it alone does not prove a match.
std::size_t TableEntry::Choice(std::string_view field,
                               std::initializer_list<std::string_view> options) {
  const std::string given = Text(field);
  if (given.empty()) return 0;
  std::string names;
  std::size_t i = 0;
  for (std::string_view o : options) {
    if (o == given) return i;
    // `i` serves both as the position and as the test for the first name, which gets no " or "
    // before it.
    names += fmt::format("{}{}", i++ ? " or " : "", ShownText(o));
  }
  Fail(field, fmt::format("must be {}, not {}", names, ShownText(given)));
  return 0;
}

Color TableEntry::Colour(std::string_view field) {
  const json* v = Field(field, true);
  Color c;
  // A missing field was already reported by Field, so only a present value is judged here. After a
  // failure `c` keeps its default.
  if (v && !(v->is_string() && ParseHex(v->get_ref<const std::string&>(), c)))
    Fail(field, fmt::format("must be a colour written \"#rrggbb\", not {}",
                            v->is_string() ? ShownText(v->get_ref<const std::string&>())
                                           : std::string(KindName(*v))));
  return c;
}

std::vector<Color> TableEntry::Colours(std::string_view field) {
  std::vector<Color> out;
  const json* v = Field(field, true);
  if (!v) return out;
  if (!v->is_array() || v->empty()) {
    Fail(field, fmt::format("must be a non-empty list of \"#rrggbb\" colours, not {}",
                            v->is_array() ? "an empty list" : KindName(*v)));
    return out;
  }
  for (std::size_t i = 0; i < v->size(); ++i) {
    Color c;
    const json& item = (*v)[i];
    // A bad colour is reported and left out, so the result can be shorter than the list. Its error
    // counts from 0, as in colours[2], while entries are numbered from 1.
    if (item.is_string() && ParseHex(item.get_ref<const std::string&>(), c))
      out.push_back(c);
    else
      Fail(fmt::format("{}[{}]", field, i), "must be a colour written \"#rrggbb\"");
  }
  return out;
}

std::vector<std::string> TableEntry::Texts(std::string_view field) {
  std::vector<std::string> out;
  const json* v = Field(field, true);
  if (!v) return out;
  if (!v->is_array() || v->empty()) {
    Fail(field, fmt::format("must be a non-empty list of texts, not {}",
                            v->is_array() ? "an empty list" : KindName(*v)));
    return out;
  }
  for (std::size_t i = 0; i < v->size(); ++i) {
    const json& item = (*v)[i];
    // As with colours, a bad item is dropped and the rest are still checked.
    if (item.is_string() && !item.get_ref<const std::string&>().empty())
      out.push_back(item.get<std::string>());
    else
      Fail(fmt::format("{}[{}]", field, i), "must be a non-empty text");
  }
  return out;
}

std::vector<double> TableEntry::Numbers(std::string_view field, double min, double max) {
  std::vector<double> out;
  const json* v = Field(field, true);
  if (!v) return out;
  if (!v->is_array() || v->empty()) {
    Fail(field, fmt::format("must be a non-empty list of numbers, not {}",
                            v->is_array() ? "an empty list" : KindName(*v)));
    return out;
  }
  for (std::size_t i = 0; i < v->size(); ++i)
    out.push_back(NumberAt(&(*v)[i], fmt::format("{}[{}]", field, i), min, max, min));
  return out;
}

std::vector<std::vector<double>> TableEntry::NumberLists(std::string_view field, double min,
                                                         double max) {
  std::vector<std::vector<double>> out;
  const json* v = Field(field, true);
  if (!v) return out;
  if (!v->is_array() || v->empty()) {
    Fail(field, fmt::format("must be a non-empty list of lists of numbers, not {}",
                            v->is_array() ? "an empty list" : KindName(*v)));
    return out;
  }
  for (std::size_t i = 0; i < v->size(); ++i) {
    const json& row = (*v)[i];
    const std::string name = fmt::format("{}[{}]", field, i);
    if (!row.is_array() || row.empty()) {
      // A bad row is dropped whole, whereas a bad number inside a good row becomes `min` and is
      // named by both positions, as in field[1][2].
      Fail(name, fmt::format("must be a non-empty list of numbers, not {}",
                             row.is_array() ? "an empty list" : KindName(row)));
      continue;
    }
    std::vector<double> numbers;
    for (std::size_t k = 0; k < row.size(); ++k)
      numbers.push_back(NumberAt(&row[k], fmt::format("{}[{}]", name, k), min, max, min));
    out.push_back(std::move(numbers));
  }
  return out;
}

std::vector<TableEntry> TableEntry::Items(std::string_view field, std::string_view item) {
  std::vector<TableEntry> out;
  const json* v = Field(field, true);
  if (!v) return out;
  if (!v->is_array() || v->empty()) {
    Fail(field, fmt::format("must be a non-empty list of objects, not {}",
                            v->is_array() ? "an empty list" : KindName(*v)));
    return out;
  }
  for (std::size_t i = 0; i < v->size(); ++i) {
    // Extends this entry's own place, so a nested error reads like "music.json: score 1, bar 2".
    const std::string where = fmt::format("{}, {} {}", where_, item, i + 1);
    if (!(*v)[i].is_object()) {
      errors_->push_back(fmt::format("{}: must be an object, not {}", where, KindName((*v)[i])));
      continue;
    }
    // The child reports into the same error list but starts its own record of fields asked for, so
    // it needs its own RejectUnknownFields call.
    out.emplace_back((*v)[i], where, *errors_);
  }
  return out;
}

// Looks at this object's direct keys only, and must follow the last read or good fields would be
// reported.
void TableEntry::RejectUnknownFields() {
  for (const auto& [key, value] : value_->items())
    if (std::find(asked_.begin(), asked_.end(), key) == asked_.end())
      Fail(key, "unknown field (misspelt?)");
}

TableDocument::TableDocument(const std::filesystem::path& dir, std::string_view file)
    : path_((dir / file).string()) {
  std::string text, why;
  // If reading or parsing fails, doc_ stays null and the one error stands for the whole file.
  if (Files::ReadAll(path_, text, why) != Files::Read::Ok) {
    errors_.push_back(fmt::format("{}: {}", path_, why));
    return;
  }
  try {
    doc_ = std::make_unique<json>(json::parse(text));
  } catch (const json::parse_error& e) {
    errors_.push_back(fmt::format("{}: not valid JSON (byte {})", path_, e.byte));
    return;
  }
  // The parsed tree holds just one value per key, so repeats can be found only in the text. The
  // scan relies on valid JSON and so comes after the parse; at + 1 makes bytes count from 1, as
  // the parser's do.
  for (const auto& [at, key] : RepeatedKeys(text))
    errors_.push_back(fmt::format("{}: key {} given twice in one object (byte {})", path_,
                                  ShownText(key), at + 1));
  if (!doc_->is_object()) {
    errors_.push_back(
        fmt::format("{}: must hold an object of lists, not {} (byte 1)", path_, KindName(*doc_)));
    // Lets List and RejectUnknownKeys treat this like a file that failed to load, with no further
    // errors.
    doc_.reset();
  }
}

// Defined where json is a complete type, which destroying the owned document requires.
TableDocument::~TableDocument() = default;

std::vector<TableEntry> TableDocument::List(std::string_view key, std::size_t count,
                                            std::string_view item,
                                            std::initializer_list<std::string_view> name_fields) {
  std::vector<TableEntry> out;
  // Noted before any check, so a key with a bad list is not also reported as unknown.
  lists_.emplace_back(key);
  if (!doc_) return out;
  const auto it = doc_->find(key);
  if (it == doc_->end() || !it->is_array()) {
    errors_.push_back(fmt::format("{}: must hold a list {}", path_, ShownText(key)));
    return out;
  }
  const json& list = *it;
  // kAnyCount still means at least one; any other count must match exactly.
  if (count == kAnyCount && list.empty()) {
    errors_.push_back(fmt::format("{}: {} needs at least one entry", path_, ShownText(key)));
    return out;
  }
  if (count != kAnyCount && list.size() != count) {
    errors_.push_back(
        fmt::format("{}: {} needs {} entries, not {}", path_, ShownText(key), count, list.size()));
    return out;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    std::string where = fmt::format("{}: {} {}", path_, item, i + 1);
    if (!e.is_object()) {
      errors_.push_back(fmt::format("{}: must be an object, not {}", where, KindName(e)));
      // A skipped entry makes the result shorter than the list, but only with an error recorded.
      continue;
    }
    // The first of the name fields that holds a text labels the entry, as in: clip 3 ("horn").
    for (std::string_view n : name_fields)
      if (const auto f = e.find(n); f != e.end() && f->is_string()) {
        where += fmt::format(" ({})", ShownText(f->get_ref<const std::string&>()));
        break;
      }
    out.emplace_back(e, std::move(where), errors_);
  }
  return out;
}

// Call it after List has been called for each key the file may hold.
void TableDocument::RejectUnknownKeys() {
  if (!doc_) return;
  for (const auto& [k, v] : doc_->items())
    if (std::find(lists_.begin(), lists_.end(), k) == lists_.end())
      errors_.push_back(fmt::format("{}: unknown key {} (misspelt?)", path_, ShownText(k)));
}

TableFile::TableFile(const std::filesystem::path& dir, std::string_view file, std::string_view key,
                     std::size_t count, std::string_view item)
    : doc_(dir, file) {
  // List must run first, since it is what makes `key` known to the check after it. The entries
  // point into doc_, so they are valid only while it lives.
  entries_ = doc_.List(key, count, item);
  doc_.RejectUnknownKeys();
}

}  // namespace ts::content
