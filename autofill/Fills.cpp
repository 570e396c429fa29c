/*
 * A linear search of kFills by exact name; no match gives kFills.size(), one past the last row.
 */
#include "autofill/Fills.h"

#include <QLatin1StringView>

namespace tessavo::autofill {

std::size_t fillNamed(QStringView name) {
    for (std::size_t row = 0; row < kFills.size(); ++row)
        if (name == QLatin1StringView(kFills[row].name)) return row;
    return kFills.size();
}

}  // namespace tessavo::autofill
