// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/robust/corners.h"

#include <array>
#include <cstddef>

#include "model/extended.h"

namespace modal {

// The factor is formed in extended precision and the result rounded once: 10 with a tolerance of 5
// gives 9.5 for sign -1 and 10.5 for +1.
float CornerValue(float value, float tolerancePercent, int sign) {
    return StoreSingle(Extended(value) * (1 + sign * Extended(tolerancePercent) / 100));
}

std::vector<ModelParameters> RobustCorners(const ModelParameters& nominal) {
    const RobustParameters& robust = nominal.robust;
    // The plant's values with their tolerances, in the order the corners vary them.
    struct Varied {
        // A pointer to member lets one loop read the nominal value and write the same field of a
        // corner.
        float ModelParameters::*value;
        float tolerance;
    };
    const std::array<Varied, 4> all{{{&ModelParameters::Ku, robust.dKu},
                                     {&ModelParameters::a2, robust.da2},
                                     {&ModelParameters::a1, robust.da1},
                                     {&ModelParameters::part, robust.dpart}}};
    std::vector<Varied> varied;
    for (const Varied& v : all) {
        // A zero tolerance would give equal ends and so duplicate corners; two nonzero ones leave
        // 4 corners.
        if (v.tolerance != 0) varied.push_back(v);
    }
    std::vector<ModelParameters> corners;
    if (varied.empty()) return corners;
    const std::size_t count = std::size_t{1} << varied.size();
    corners.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        ModelParameters corner = nominal;
        for (std::size_t i = 0; i < varied.size(); ++i) {
            // The highest bit belongs to the first varied value: with Ku and a1 varied, index 2
            // (binary 10) raises Ku and lowers a1.
            const bool raised = (index >> (varied.size() - 1 - i)) & 1U;
            const Varied& v = varied[i];
            corner.*v.value = CornerValue(nominal.*v.value, v.tolerance, raised ? 1 : -1);
        }
        // Must follow the loop, since part may have just changed.
        corner.dt = StoreSingle(Divide(corner.part, corner.factor));
        corners.push_back(corner);
    }
    return corners;
}

}  // namespace modal
