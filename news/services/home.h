// The program's home address (a full address ending in "/"), kept in the company-name field of the
// program's version resource. Form submissions to a relative path go there.
#pragma once
#include <string>

namespace dravolin {

std::string HomeAddress();
// Replaces the address read from the version resource (for test programs and tools that carry
// another resource); the empty text returns to the resource's address.
void OverrideHomeAddress(const std::string& address);

}  // namespace dravolin
