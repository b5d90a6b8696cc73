// SPDX-License-Identifier: MIT
#include "content/publisher_data.h"

#include "content/design_tables.h"
#include "content/tables.h"
#include "platform/web.h"

namespace ts::content {

namespace {
// Chooses where the publisher documents are read from and checks a location given from outside.
// One shared string, empty at first, decides it: PublisherBase returns that string, or the bundled
// folder's link while it is empty. SetPublisherBase checks nothing itself, so CheckPublisherBase
// has to run before it.
std::string& GivenBase() {
  static std::string base;
  return base;
}
}  // namespace

std::string PublisherBase() {
  return GivenBase().empty() ? BundledPublisherBase() : GivenBase();
}
void SetPublisherBase(std::string base) {
  GivenBase() = std::move(base);
}

std::filesystem::path BundledPublisherDir() {
  return FindDataDir() / "publisher";
}

std::string BundledPublisherBase() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::weakly_canonical(BundledPublisherDir(), ec);
  if (ec) dir = BundledPublisherDir();
  std::string link = Web::FileLink(dir.string());
  // The closing slash makes the prefix test in CheckPublisherBase match whole folder names: a link
  // into publisher2/ does not begin with publisher/.
  if (!link.empty() && link.back() != '/') link += '/';
  return link;
}

bool CheckPublisherBase(std::string_view base, std::string& error) {
  const std::string scheme = Web::LinkScheme(base);
  if (scheme == "http" || scheme == "https") {
    if (Web::ResolveLink(base, ".").empty()) {
      error = "must be a link with a host";
      return false;
    }
    return true;
  }
  if (scheme == "file") {
    const std::string bundled = BundledPublisherBase();
    const std::string resolved = Web::ResolveLink(base, ".");
    if (resolved.rfind(bundled, 0) == 0) return true;
    error = "a file location must lie inside " + BundledPublisherDir().string();
    return false;
  }
  error = "must be an http or https link, or a file location inside the bundled folder";
  return false;
}

}  // namespace ts::content
