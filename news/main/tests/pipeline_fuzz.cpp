// The news page over its whole pipeline (see pipeline_check.h): no outside item brings a command or
// a form field onto the page, whatever the skin, the item limit and the block kinds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pipeline_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pipeline_test::Source source(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string page;
    const std::string problem = pipeline_test::PipelineProblem(source, &page);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n--- page ---\n%s\n", problem.c_str(), page.c_str());
        std::abort();
    }
    return 0;
}
