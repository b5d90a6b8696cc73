// SPDX-License-Identifier: MIT
// An XML document reader: parse a bounded text, then look elements and attributes up by name.
// Nothing outside the text is ever read: no external entities, no declared entity expanded (a
// reference to one stays in the text as written), so a hostile DOCTYPE is inert.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ts {

class XmlDocument;

// An element of a parsed document; valid while its document lives. A default or missing
// element is not valid, and every lookup on it finds nothing.
class XmlElement {
 public:
  XmlElement() = default;

  bool valid() const { return node_ != nullptr; }
  explicit operator bool() const { return valid(); }
  std::string name() const;
  // The first child element of exactly that name.
  XmlElement Child(std::string_view name) const;
  std::optional<std::string> Attribute(std::string_view name) const;
  bool HasAttribute(std::string_view name) const { return Attribute(name).has_value(); }

 private:
  friend class XmlDocument;
  explicit XmlElement(const void* node) : node_(node) {}
  const void* node_ = nullptr;
};

class XmlDocument {
 public:
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // nullptr, with the parser's reason and position in `error`, for text that is not XML.
  static std::shared_ptr<XmlDocument> Parse(std::string_view text, std::string& error);

  // The top-level element of exactly that name.
  XmlElement Child(std::string_view name) const;

 private:
  struct Impl;
  XmlDocument();
  std::unique_ptr<Impl> impl_;
};

}  // namespace ts
