// SPDX-License-Identifier: GPL-3.0-or-later
// languages.xml through the language table, as the options window reads it: the first
// read fills the list, a second one switches language.
#include "FuzzFiles.h"
#include "settings/LanguageTable.h"
#include "platform/VirtualPlatform.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeFuzzFile("languages.xml", data, size);
    VirtualPlatform platform;
    LanguageTable table;
    LanguageTable::Update update;
    if (table.read(fuzzFolder(), 0, 0, platform, update)
        && update.newNames.size() > static_cast<std::size_t>(LanguageTable::maxLanguages))
        std::abort();
    table.read(fuzzFolder(), 1, 0, platform, update);
    return 0;
}
