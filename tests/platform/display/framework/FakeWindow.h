#pragma once

#include "platform/display/framework/Window.h"

// A window without a GPU that records what the framework asks of it: how often a
// frame was rendered and presented, the last frame's draw calls, the idle mode, full
// screen and the back key's default action.

namespace testsupport {

class FakeDevice : public display::RenderDevice {
public:
    void setFramebufferSize(int w, int h) override
    {
        width = w;
        height = h;
    }
    void render(const display::RenderList& list) override
    {
        ++renders;
        lastCommands = list.commands.size();
    }
    platform::Bitmap readPixels() override { return platform::Bitmap(width, height); }
    std::string profileName() const override { return "fake"; }
    int maxTextureSize() const override { return 2048; }

    int width = 0, height = 0;
    int renders = 0;
    std::size_t lastCommands = 0;
};

class FakeWindow : public display::Window {
public:
    display::RenderDevice* renderDevice() override { return &device; }
    int drawableWidth() const override { return 640; }
    int drawableHeight() const override { return 960; }
    double dpi() const override { return 320; }
    void present() override { ++presents; }
    void setScreenSaverEnabled(bool enabled) override { screenSaver = enabled; }
    bool isScreenSaverEnabled() const override { return screenSaver; }
    void setDisplayMode(display::DisplayMode mode) override { displayMode = mode; }
    bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool value) override { fullScreen = value; }
    void setTextInputActive(bool active) override { textInput = active; }
    void performBackKeyDefault() override { ++backDefaults; }

    FakeDevice device;
    int presents = 0;
    int backDefaults = 0;
    bool screenSaver = true;
    bool textInput = false;
    bool fullScreen = false;
    display::DisplayMode displayMode = display::DisplayMode::Normal;
};

} // namespace testsupport
