// What is new on a page watched without a template: a short HTML excerpt of the new text compared
// with the previous one, as one "<li>" line.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace news {

// Empty when newText is empty; "<li>Žiadne zmeny na stránke." when nothing is stored or nothing
// changed; "<li>Na stránke nebolo nájdené nič nové." when every piece was there before; otherwise
// "<li>", the excerpt (about 400 visible characters, new links kept), "..." and CR LF.
// waitBriefly, when given, is called where the check of a repeated link lets the window breathe.
std::string PageDifference(std::string_view newText, std::string_view oldText,
                           const std::function<void()>& waitBriefly = {});

}  // namespace news
