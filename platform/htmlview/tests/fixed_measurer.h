// A measurer for layout tests: every character is 10 pixels wide, a font's ascent is three
// quarters of its size and its descent a quarter.
#pragma once
#include <string_view>
#include <vector>

#include "layout.h"

namespace htmlview {

class FixedMeasurer : public Measurer {
public:
    FontMetrics Metrics(const FontSpec& f) override { return {f.size * 3 / 4, f.size / 4}; }
    void Positions(const FontSpec&, std::string_view text, std::vector<int>& p) override {
        p.resize(text.size() + 1);
        for (size_t i = 0; i <= text.size(); ++i) p[i] = static_cast<int>(i) * 10;
    }
};

}  // namespace htmlview
