// TNbKeyBoard: turns PC keys into NewBrain key codes and feeds them to the OS,
// one per slice. No key translation exists yet, so no key is ever queued and
// FeedKey posts nothing; the keyboard issue fills it in.
#pragma once

namespace nb {

class TNBInOutSupport;

class TNbKeyBoard {
public:
    // Posts the next queued key to the I/O support (raising the COP interrupt).
    void FeedKey(TNBInOutSupport& /*IO*/) {}
};

}  // namespace nb
