// The grid's editing rules.
#include "pointbook/cell_rules.h"

namespace pointbook {

bool AcceptsTypedCharacter(int, char32_t) {
    return true;
}
std::string FormatGeneral(double) {
    return {};
}
CellCheck CheckCellLeave(int, std::string_view) {
    return {};
}

} // namespace pointbook
