#pragma once
// The 60-second lock of a form's SMS code button after the server has sent
// a code: the button shows "NN秒后重新发送" on grey and takes no touches,
// then becomes "发送验证码" on blue again. Two start behaviours:
//  - Immediate (`mmn`): the first step at once, from 59;
//  - AfterOneSecond (`bnn`): the first step one second later, from 58.
// Both end 60 s after the start. The countdown keeps its screen alive until
// it ends (closing the screen does not stop it). Starting again while a
// countdown runs restarts it, so one button never has two timers.
#include <QPointer>
#include <functional>
#include <memory>

class Button;

class SmsCountdown
{
public:
    enum class Mode { Immediate, AfterOneSecond };

    static constexpr const char *kInitialTitle = "获取验证码";
    static constexpr const char *kEndTitle = "发送验证码";

    // Gives the code button its starting look: "获取验证码" on RGB (0, 0.47, 0.91).
    static void styleIdle(Button *button, const char *title = kInitialTitle);

    // Starts (or restarts) the countdown on `button`; `keepAlive` is held
    // until the countdown ends (the screen).
    void start(Button *button, Mode mode, std::shared_ptr<void> keepAlive);
    bool isRunning() const;
    // The count shown last (59 .. 0), or -1 before the first step.
    int count() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
