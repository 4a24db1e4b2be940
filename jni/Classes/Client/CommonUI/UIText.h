#ifndef GAME_CLIENT_COMMONUI_UITEXT_H
#define GAME_CLIENT_COMMONUI_UITEXT_H

#include <string>
#include <vector>

// Interface texts come with the downloaded data, so a text is never used as
// a format of its own: fillNumbers puts the caller's integers into a text's
// "%d" (or "%i") places, in order, and "%%" becomes "%". A text with any
// other conversion, or with more or fewer places than numbers, is shown as
// it stands.
namespace uitext
{
std::string fillNumbers(const std::string& text, const std::vector<int>& numbers);
std::string fillNumber(const std::string& text, int number);
// The same for the caller's strings in "%s" places; a string is put in as
// it stands, never read as a format.
std::string fillStrings(const std::string& text, const std::vector<std::string>& strings);
} // namespace uitext

#endif
