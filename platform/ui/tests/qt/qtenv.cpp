// One QApplication for the Qt tests, with the Qt backends installed.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/qt/qt.h"

namespace {
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "platform_ui_qt_tests";
        static char* argv[] = {name, nullptr};
        // The tests need no display: without a platform named, the offscreen one.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QApplication(argc, argv);
        ui::qt::Install();
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    QApplication* app_ = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace
