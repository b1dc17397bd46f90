#pragma once

namespace nb {

// The host channel that the OS addressed.
enum class TPCPort : unsigned char { pcpNone,
                                     pcpCOM1,
                                     pcpTCP,
                                     pcpPRN };

}  // namespace nb
