/*
 * Gives the home address: the process-wide override when one is set, otherwise the company name
 * from the program's version resource.
 */
#include "home.h"

#include "app.h"

namespace dravolin {
namespace {
std::string& Override() {
    static std::string address;
    return address;
}
}  // namespace

std::string HomeAddress() { return Override().empty() ? vbrt::app::Version().companyName : Override(); }
void OverrideHomeAddress(const std::string& address) { Override() = address; }

}  // namespace dravolin
