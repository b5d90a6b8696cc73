// SPDX-License-Identifier: MIT
// Reads one designer table from data/: a JSON file whose top-level key holds a list of entries.
// Every problem becomes one line naming the file, the entry and the field, so a designer finds
// the slip without reading code; a reader never throws and never stops at the first bad value.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/color.h"

namespace ts::content {

// One entry (or a list item inside one): typed fields with their allowed range. A missing or
// unusable field adds an error line and gives back the fallback, so reading carries on.
class TableEntry {
 public:
  TableEntry(const nlohmann::json& value, std::string where, std::vector<std::string>& errors);

  // A required number in [min, max].
  double Number(std::string_view field, double min, double max);
  // An optional number in [min, max]; `fallback` when absent.
  double Number(std::string_view field, double min, double max, double fallback);
  bool Flag(std::string_view field, bool fallback);
  std::string Text(std::string_view field);
  std::string Text(std::string_view field, std::string_view fallback);
  // One of `options`, as a text; gives its index (0 when missing or unknown).
  std::size_t Choice(std::string_view field, std::initializer_list<std::string_view> options);
  // A colour written "#rrggbb".
  Color Colour(std::string_view field);
  // A non-empty list of "#rrggbb" colours.
  std::vector<Color> Colours(std::string_view field);
  // A non-empty list of non-empty texts.
  std::vector<std::string> Texts(std::string_view field);
  // A non-empty list of numbers, each in [min, max].
  std::vector<double> Numbers(std::string_view field, double min, double max);
  // A non-empty list of non-empty lists of numbers, each in [min, max] (points, rows).
  std::vector<std::vector<double>> NumberLists(std::string_view field, double min, double max);
  // A non-empty list of objects, each named "<item> <number>" in error lines.
  std::vector<TableEntry> Items(std::string_view field, std::string_view item);
  // Whether the entry writes `field` at all (for lists that may be left out).
  bool Has(std::string_view field) const;
  // A whole number in [min, max]; a fraction is an error.
  int Whole(std::string_view field, int min, int max);
  int Whole(std::string_view field, int min, int max, int fallback);
  // Reports every field no reader asked for: a misspelt name would otherwise be ignored.
  void RejectUnknownFields();
  // One error line about `field`, for rules that join several fields.
  void Fail(std::string_view field, std::string_view problem);

 private:
  const nlohmann::json* Field(std::string_view field, bool required);
  double NumberAt(const nlohmann::json* v, std::string_view field, double min, double max,
                  double fallback);

  const nlohmann::json* value_;
  std::string where_;
  std::vector<std::string>* errors_;
  std::vector<std::string> asked_;
};

// A value from a table as an error line quotes it: escaped (quotes, backslashes, control
// characters) and cut to a short prefix with "..." after it, so a runaway value stays one line.
std::string ShownText(std::string_view text);

// One table file read and parsed: JSON errors and repeated keys in any object (which the parser
// would otherwise settle silently, the last one winning) are lines "<path>: ... (byte N)".
// Its lists then give the entries.
class TableDocument {
 public:
  static constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);

  TableDocument(const std::filesystem::path& dir, std::string_view file);
  ~TableDocument();
  TableDocument(const TableDocument&) = delete;
  TableDocument& operator=(const TableDocument&) = delete;

  // False when the file could not be read or parsed; it then has no lists.
  bool ok() const { return doc_ != nullptr; }
  const std::string& path() const { return path_; }
  // The list under `key` must hold exactly `count` entries (or, with kAnyCount, at least one),
  // named "<item> <number>" (from 1, as the resources they build are numbered) and the first of
  // `name_fields` an entry holds as a text. Empty when the list is missing or unusable.
  std::vector<TableEntry> List(std::string_view key, std::size_t count, std::string_view item,
                               std::initializer_list<std::string_view> name_fields = {"name"});
  // Reports every top-level key no List asked for.
  void RejectUnknownKeys();
  // Every error line so far, the entries' included, each starting with the file's path.
  std::vector<std::string>& errors() { return errors_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::string path_;
  std::unique_ptr<nlohmann::json> doc_;
  std::vector<std::string> lists_;
  std::vector<std::string> errors_;
};

// A table file of one list (see TableDocument::List); any other top-level key is an error.
class TableFile {
 public:
  static constexpr std::size_t kAnyCount = TableDocument::kAnyCount;

  TableFile(const std::filesystem::path& dir, std::string_view file, std::string_view key,
            std::size_t count, std::string_view item);

  // Empty when the file could not be read or its list is unusable.
  std::vector<TableEntry>& entries() { return entries_; }
  // Every error line so far, the entries' included, each starting with the file's path.
  const std::vector<std::string>& errors() const { return doc_.errors(); }

 private:
  TableDocument doc_;
  std::vector<TableEntry> entries_;
};

}  // namespace ts::content
