#pragma once

#include <string>

namespace recallo {

// How the core tells or asks the user something. The Qt front end shows message boxes; tests
// record the messages and script the answers. Texts arrive translated. Called on the
// interface thread only.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // Shows a message and returns when the user has closed it.
    virtual void message(const std::string& text, const std::string& caption) = 0;
    // A yes/no question; true for yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
    // An entry of the current dictionary could not be read: the dictionary is now damaged.
    // The front end shows the damaged-record message and returns to its home page.
    virtual void dictionaryDamaged() {}
};

} // namespace recallo
