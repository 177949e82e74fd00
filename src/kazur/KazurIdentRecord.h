#pragma once
// Where a KAZUR identification answer holds the UPS's texts. The identification record is the
// answer's first bytes, copied as they came, so the same places serve both: the identification, the
// configuration file's header and the fleet's report read them here.
#include <cstdint>
#include <string>

namespace ondravel {

struct IdentTextField {
    int offset;
    int length;
};

constexpr IdentTextField SerialNumberField{7, 16};
constexpr IdentTextField ModelField{23, 16};
constexpr IdentTextField FirmwareField{39, 12};

// The field's text: at most its length, ending early at its first zero byte.
std::string IdentRecordText(const uint8_t* record, IdentTextField field);

}  // namespace ondravel
