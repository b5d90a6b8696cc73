// SPDX-License-Identifier: MIT
// The bundled publisher documents under data/publisher/: the built-in base location of the
// remote configuration, read when no other base is given or the network is away.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ts::content {

// <data dir>/publisher, where the bundled documents and pictures are.
std::filesystem::path BundledPublisherDir();
// The file: link of that folder, ending in "/".
std::string BundledPublisherBase();
// A base location given on the command line: an http or https link with a host, or a file:
// link inside the bundled folder. False, with the reason in `error`, for anything else.
bool CheckPublisherBase(std::string_view base, std::string& error);

// The base location the loader reads the remote configuration from: the bundled folder unless
// `--publisher-base` gave another (checked with CheckPublisherBase first).
std::string PublisherBase();
void SetPublisherBase(std::string base);  // empty: the bundled folder again

}  // namespace ts::content
