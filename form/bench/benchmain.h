#pragma once
// The start of the form benchmarks: Qt's offscreen platform unless another is
// named, our window layer over it, 96 dots per inch and the element
// resources.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "form/element.h"
#include "form/units.h"
#include "ui/qt/qt.h"

namespace formbench {

inline int Run(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::qt::Install();
    form::SetScreenResolution(96);
    CFeBaseObject::InitResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

}  // namespace formbench
