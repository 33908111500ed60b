// The English interface: every key the program uses and the text shown for it. Keys with a
// suffix ("_D13", "_M1") name a control of one dialog or menu; caption keys ("Info23") name a
// message caption; plain sentences stand for themselves.
#include "recallo/translator.h"

#include <unordered_map>

namespace recallo {
namespace {

using Table = std::vector<std::pair<std::string_view, std::string_view>>;

// Builds the table on the first call and keeps it as a function-local static, whose initialisation
// C++ runs once even when several threads call at the same time. Each entry pairs a key with the
// English text shown for it. The string_views point into string literals, which live for the whole
// program, so the table and any view taken from it never dangle. The order of the literal is the
// order tools and tests see through builtinEnglishTexts.
const Table& table()
{
    // Most entries map a key to the same sentence, but several do not: "Home1" gives "Welcome to
    // Recallo", "Info23" gives "Error", and "word pairs" gives "%d word pairs", a text with a %d
    // its key lacks, so code that formats it must pass a number. The file-filter key in the older
    // "text|pattern||" form maps to the "Name (*.a *.b)" form, and the menu texts carry '&' before
    // the mnemonic letter, as Qt expects. Placeholders such as %d and %s keep their count and
    // order, because the caller formats the text with its own arguments.
    static const Table texts = {
        // Dictionaries dialog
        {"Dictionaries_D13", "Dictionaries"},
        {"Dictionaries:_D13", "Dictionaries:"},
        {"Add..._D13", "Add..."},
        {"Delete_D13", "Delete"},
        {"Info_D13", "Info"},
        {"Create..._D13", "Create..."},
        {"Edit..._D13", "Edit..."},
        {"Number words in block:", "Number words in block:"},
        {"Random order of words", "Random order of words"},
        {"OK_D13", "OK"},
        {"Cancel_D13", "Cancel"},
        // Create dialog
        {"Create_D4", "Create"},
        {"Name:_D4", "Name:"},
        {"Source:_D4", "Source:"},
        {"Target:_D4", "Target:"},
        {"OK_D4", "OK"},
        {"Cancel_D4", "Cancel"},
        // Word-pair list
        {"Edit_D5", "Edit"},
        {"Name:_D5", "Name:"},
        {"Add..._D5", "Add..."},
        {"Edit..._D5", "Edit..."},
        {"Delete_D5", "Delete"},
        {"Close_D5", "Close"},
        // Word-pair dialog
        {"Add word", "Add word"},
        {"Edit word", "Edit word"},
        {"Word:", "Word:"},
        {"Comment:", "Comment:"},
        {"Translation:", "Translation:"},
        {"Part of Speech:", "Part of Speech:"},
        {"OK_D2", "OK"},
        {"Cancel_D2", "Cancel"},
        // Games
        {"Drop_D7", "Drop"},
        {"Skip_D7", "Skip"},
        {"Always show translation", "Always show translation"},
        {"Skip_D19", "Skip"},
        {"Input Translation:", "Input Translation:"},
        {"OK_D18", "OK"},
        {"Skip_D18", "Skip"},
        {"Got it!_D15", "Got it!"},
        {"Forgot_D15", "Forgot"},
        {"Pocket1", "Pocket 1"},
        {"Pocket2", "Pocket 2"},
        {"Pocket3", "Pocket 3"},
        {"Pocket4", "Pocket 4"},
        {"Finished_D6", "Finished"},
        {"Start over_D6", "Start over"},
        {"Next_D6", "Next"},
        {"Home_D6", "Home"},
        {"Words:", "Words:"},
        {"Tries:", "Tries:"},
        {"Finished all blocks in this dictionary!", "Finished all blocks in this dictionary!"},
        {"Current block is finished!", "Current block is finished!"},
        {"Flash Cards_D8", "Flash Cards"},
        {"Pockets_D8", "Pockets"},
        {"Translation Test_D8", "Translation Test"},
        {"Spell It Right!_D8", "Spell It Right!"},
        {"Home_D8", "Home"},
        {"Flash Cards", "Flash Cards"},
        {"Pockets", "Pockets"},
        {"Translation Test", "Translation Test"},
        {"Spell It Right", "Spell It Right"},
        {"Home1", "Welcome to Recallo"},
        {"Home2", "Choose a game"},
        {"Home text", "Choose a game to drill the current block of your dictionary."},
        {"Left %d", "Left %d"},
        {"Dictionary:", "Dictionary:"},
        {"Direction:", "Direction:"},
        {"Dictionaries...", "Dictionaries..."},
        {"Word Set:", "Word Set:"},
        {"Block %d of %d", "Block %d of %d"},
        {"Game Settings", "Game Settings"},
        {"Show Translation", "Show Translation"},
        {"Choose a pocket", "Choose a pocket to drill its words."},
        {"You have made one mistake in this word.\nPlease try again.",
         "You have made one mistake in this word.\nPlease try again."},
        {"Word entered incorrectly.\nPlease try again.", "Word entered incorrectly.\nPlease try again."},
        {"Sorry_D16", "Sorry"},
        {"You should start from the lowermost \n nonempty pocket!",
         "You should start from the lowermost \n nonempty pocket!"},
        {"OK_D16", "OK"},
        {"Ignore_D16", "Ignore"},
        {"Reset all statistics for this block?", "Reset all statistics for this block?"},
        {"Reset all statistics for this dictionary?", "Reset all statistics for this dictionary?"},
        // Dictionary list and editing
        {"Can not to load a dictionary file:\n%s", "Can not to load a dictionary file:\n%s"},
        {"No dictionary selected", "No dictionary selected"},
        {"Invalid dictionary", "Invalid dictionary"},
        {"This dictionary is currupted", "This dictionary is currupted"},
        {"This dictionary is empty", "This dictionary is empty"},
        {"Can not add a word into a dictionary", "Can not add a word into a dictionary"},
        {"Error while loading dictionary record", "Error while loading dictionary record"},
        {"Please enter a dictionary name", "Please enter a dictionary name"},
        {"File with same name already exists", "File with same name already exists"},
        {"Invalid dictionary name", "Invalid dictionary name"},
        {"Cannot create file", "Cannot create file"},
        {"Dictionary with this name already exists in list!", "Dictionary with this name already exists in list!"},
        {"Please note:\nOne or both of your dictionary languages (source and target) are not supported.\n"
         "The program may function incorrectly.\nThe unknown language(s) will be treated as English.",
         "Please note:\nOne or both of your dictionary languages (source and target) are not supported.\n"
         "The program may function incorrectly.\nThe unknown language(s) will be treated as English."},
        {"Dictionary with same name already exists", "Dictionary with same name already exists"},
        {"Are you sure that you want delete this dictionary?", "Are you sure that you want delete this dictionary?"},
        {"Are you sure that you want\n to delete this word pair?", "Are you sure that you want\n to delete this word pair?"},
        {"You should fill in both Word and Translation!", "You should fill in both Word and Translation!"},
        {"Please enter a valid block size\nBlock size must be between 10 and 100",
         "Please enter a valid block size\nBlock size must be between 10 and 100"},
        {"Dictionary", "Dictionary"},
        {"word pairs", "%d word pairs"},
        {"Damaged record found.\nThe database may be corrupted or unknown format used.",
         "Damaged record found.\nThe database may be corrupted or unknown format used."},
        {"Game statistics does not saved\nCan not to create file", "Game statistics does not saved\nCan not to create file"},
        {"Recallo Base (*.pdb;*.wfc)|*.pdb;*.wfc||", "Recallo Base (*.pdb *.wfc)"},
        {"Add dictionary", "Add dictionary"},
        {"Error while loading game statistics of", "Error while loading the game statistics of"},
        {"Some characters cannot be written in this dictionary's languages.",
         "Some characters cannot be written in this dictionary's languages."},
        {"Info23", "Error"},
        {"Info101", "Recallo"},
        {"Info102", "Recallo"},
        {"Info103", "Recallo"},
        {"Info104", "Recallo"},
        {"Info26", "Information"},
        {"Recallo", "Recallo"},
        // Start-up and settings
        {"Talvero Recallo is already running", "Talvero Recallo is already running"},
        {"Language resource not found\nEnglish language will be used for user interface",
         "Language resource not found\nEnglish language will be used for user interface"},
        {"Interface Language_D10", "Interface Language"},
        {"Select language:_D10", "Select language:"},
        {"OK_D10", "OK"},
        {"Cancel_D10", "Cancel"},
        {"Interface language you selected will be applyed at the next application start!",
         "Interface language you selected will be applyed at the next application start!"},
        {"Not Write", "Not Write"},
        // Menus
        {"File_M1", "&File"},
        {"Select dictionary_M1", "Select &dictionary"},
        {"Select direction_M1", "Select di&rection"},
        {"Dictionaries..._M1", "Di&ctionaries..."},
        {"Interface language..._M1", "&Interface language..."},
        {"Exit_M1", "E&xit"},
        {"Game_M1", "&Game"},
        {"Flash Cards_M1", "&Flash Cards"},
        {"Pockets_M1", "&Pockets"},
        {"Translation test_M1", "&Translation test"},
        {"Spell it right_M1", "&Spell it right"},
        {"Reset block_M1", "Reset &block"},
        {"Reset dictionary_M1", "Reset dictionar&y"},
        {"Related Software_M1", "&Related Software"},
        {"Find in Dictionary_M1", "Find in &Dictionary"},
        {"Find in Parlando_M1", "Find in &Parlando"},
        {"Run Talvero Dictionary_M1", "Run &Lexidesk"},
        {"Run Talvero Parlando_M1", "Run P&arlando"},
        {"Help_M1", "&Help"},
        {"Help_M2", "&Help"},
        {"Help on Related Software_M1", "Help on &Related Software"},
        {"About..._M1", "&About..."},
        // Related software and About
        {"Related Software_D12", "Related Software"},
        {"You need to have %s installed", "You need to have %s installed"},
        {"to use this function.", "to use this function."},
        {"Visit the %s web page", "Visit the %s web page"},
        {"View more info about %s in Help", "View more info about %s in Help"},
        {"OK_D12", "OK"},
        {"About Recallo", "About Recallo"},
        {"Recallo flash-card trainer", "Recallo flash-card trainer"},
        {"Version %s", "Version %s"},
        {"Product ID: %s", "Product ID: %s"},
        {"About credits",
         "The starter dictionaries are made from the FreeDict English-Bulgarian dictionary "
         "(FreeDict, WikDict, Wiktionary, DBnary), licensed under CC BY-SA 3.0."},
        {"Help", "Help"},
        // Language names in the interface-language list
        {"English", "English"},
        {"Bulgarian", "Bulgarian"},
        {"Russian", "Russian"},
        {"German", "German"},
        // Part-of-speech names
        {"Adjective", "Adjective"},
        {"Abbreviation", "Abbreviation"},
        {"Adverb", "Adverb"},
        {"Article", "Article"},
        {"Auxiliary", "Auxiliary"},
        {"Conjunction", "Conjunction"},
        {"Idiom", "Idiom"},
        {"Interjection", "Interjection"},
        {"Noun", "Noun"},
        {"Proper Noun", "Proper Noun"},
        {"Numeral", "Numeral"},
        {"Particle", "Particle"},
        {"Phrase", "Phrase"},
        {"Prefix", "Prefix"},
        {"Preposition", "Preposition"},
        {"Pronoun", "Pronoun"},
        {"Suffix", "Suffix"},
        {"Verb", "Verb"},
    };
    // Returns a reference to the static table, so no copy is made and the reference stays valid
    // until the program exits.
    return texts;
}

} // namespace

// Hands out the same table that builtinEnglish searches, so a key listed here always has a
// built-in English text. The order is that of the literal, which is how tools write language files
// and how tests walk every key.
const std::vector<std::pair<std::string_view, std::string_view>>& builtinEnglishTexts() { return table(); }

// Finds the English text of a key with one hash lookup in an index built once over the table. The
// match is exact and case-sensitive, so "ok_d13" finds nothing.
const char* builtinEnglish(std::string_view key)
{
    // The index is built on the first call by a lambda that runs straight away, and static
    // initialisation makes that happen only once. Its keys are views into the static table, so
    // they stay valid for as long as the map does.
    static const std::unordered_map<std::string_view, const char*> index = [] {
        std::unordered_map<std::string_view, const char*> m;
        // Uses v.data() as a C string. This works because every view in the table was made from a
        // whole string literal, so the byte after its last character is the literal's terminating
        // NUL. emplace does not overwrite, so if a key were listed twice the first entry would
        // win.
        for (const auto& [k, v] : table()) m.emplace(k, v.data());
        return m;
    }();
    // The lookup does not depend on the order of the table.
    auto it = index.find(key);
    // An unknown key gives nullptr rather than an empty string. Translator::translate uses that to
    // fall back to showing the key itself.
    return it == index.end() ? nullptr : it->second;
}

} // namespace recallo
