// SPDX-License-Identifier: MIT
// platform/xml.h on pugixml. pugixml has no DTD processing at all: a DOCTYPE is skipped, a
// declared entity is never expanded and nothing is ever loaded from outside the buffer.
#include <fmt/format.h>

#include <pugixml.hpp>

#include "platform/xml.h"

namespace ts {

namespace {
pugi::xml_node Node(const void* n) {
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(n)));
}
}  // namespace

std::string XmlElement::name() const {
  return valid() ? Node(node_).name() : std::string();
}

XmlElement XmlElement::Child(std::string_view name) const {
  if (!valid()) return {};
  const std::string n(name);
  pugi::xml_node c = Node(node_).child(n.c_str());
  return c ? XmlElement(c.internal_object()) : XmlElement();
}

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
  if (!valid()) return std::nullopt;
  const std::string n(name);
  pugi::xml_attribute a = Node(node_).attribute(n.c_str());
  if (!a) return std::nullopt;
  return std::string(a.value());
}

struct XmlDocument::Impl {
  pugi::xml_document doc;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

std::shared_ptr<XmlDocument> XmlDocument::Parse(std::string_view text, std::string& error) {
  std::shared_ptr<XmlDocument> d(new XmlDocument());
  // The default options keep DOCTYPE out of the tree and expand only the five predefined and
  // the numeric character references.
  const pugi::xml_parse_result r =
      d->impl_->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    error = fmt::format("{} at offset {}", r.description(), r.offset);
    return nullptr;
  }
  if (!d->impl_->doc.document_element()) {
    error = "no root element";
    return nullptr;
  }
  return d;
}

XmlElement XmlDocument::Child(std::string_view name) const {
  const std::string n(name);
  pugi::xml_node c = impl_->doc.child(n.c_str());
  return c ? XmlElement(c.internal_object()) : XmlElement();
}

}  // namespace ts
