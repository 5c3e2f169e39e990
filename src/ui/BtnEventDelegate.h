#pragma once
// The fallback press report of the drawn buttons: a button whose stored touch-end action is not set sends
// its owner OnBtnEvent with itself, when the owner implements this.
class UIB;

class BtnEventDelegate {
public:
    virtual ~BtnEventDelegate() = default;
    virtual void OnBtnEvent(UIB* btn) = 0;
};
