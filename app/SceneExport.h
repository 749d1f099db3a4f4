#pragma once
// Writes the code-built duel as data: FOLDER/Duel.scene.json and FOLDER/Templates/<name>.template.json.
#include <ostream>
#include <string>

int ExportDuelScene(const std::string& folder, std::ostream& err);
