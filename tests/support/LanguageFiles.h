// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small languages.xml files for tests, written from key/value pairs.

#include <string>
#include <utility>
#include <vector>

using LanguageEntries = std::vector<std::pair<std::string, std::string>>;

// Strings are quoted so that trailing spaces survive.
inline std::string languagesXml(const LanguageEntries& entries)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<opencv_storage>\n";
    for (const auto& [key, value] : entries) {
        const bool number = key == "languagesNum";
        xml += "<" + key + ">" + (number ? value : "\"" + value + "\"") + "</" + key + ">\n";
    }
    return xml + "</opencv_storage>\n";
}

// Language `index` named `name` whose text j is `tag` + j.
inline LanguageEntries languageEntries(int index, const std::string& name, const std::string& tag)
{
    LanguageEntries entries{{"statictext" + std::to_string(index), name}};
    for (int j = 0; j < 33; ++j)
        entries.push_back({"statictext" + std::to_string(index) + std::to_string(j), tag + std::to_string(j)});
    return entries;
}
