#pragma once
// Screen tests of the shared screens: a window whose root is a tab frame
// holding one navigation stack (bar hidden) over a blank screen, the way
// the mission screens hold them; the screen under test is pushed on it.
#include "support/ScreenHost.h"

#include "platform/Controls.h"
#include "platform/ImageLoader.h"

class CommonScreenFixture : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
    }

    void TearDown() override
    {
        ScreenHost::TearDown();
    }

    template<class T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen)
    {
        return push(std::move(screen), true);
    }
};
