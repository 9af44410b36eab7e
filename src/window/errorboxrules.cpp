/*
 * String rules for the error box's text, and for its title made from a path.
 */
#include "errorboxrules.h"

std::string errorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string applicationTitle(const std::string& executablePath)
{
    // With no '/', npos + 1 wraps to 0 and the whole path is kept.
    std::string name = executablePath.substr(executablePath.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
    return name;
}
