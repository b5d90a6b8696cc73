// SPDX-License-Identifier: MIT
// The game's sounds: data/sounds.json (every clip the game asks for by name, with the recipe
// and the numbers the synthesiser makes it from) and data/music.json (the music clips'
// scores). data/README.md lists the fields.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound_recipe.h"

namespace ts::content {

// Reads sounds.json in `dir`; false with one line per problem naming the file, clip and field.
bool LoadSoundTable(const std::filesystem::path& dir, std::vector<SoundClipRow>& out,
                    std::vector<std::string>& errors);
// Reads music.json in `dir`.
bool LoadMusicTable(const std::filesystem::path& dir, std::vector<MusicScore>& out,
                    std::vector<std::string>& errors);
// Gives every music clip the score its `text` names, and checks that the score lasts as long
// as the clip says (a source times its plays by the clip's length). `where` is the sound
// table's path, for the error lines.
bool JoinScores(std::vector<SoundClipRow>& clips, const std::vector<MusicScore>& scores,
                const std::string& where, std::vector<std::string>& errors);

}  // namespace ts::content
