// SPDX-License-Identifier: GPL-3.0-or-later
// Interface texts that reach the translation through a variable rather than a tr() call
// with a literal: listed here so that lupdate finds them. The captions are shared with the
// command line and the export, which keep them in Chinese; the window translates them.
#include <QtGlobal>

namespace {

[[maybe_unused]] constexpr const char* kInterfaceTexts[] = {
    QT_TRANSLATE_NOOP("ViewColumns", "序号"),
    QT_TRANSLATE_NOOP("ViewColumns", "MAC"),
    QT_TRANSLATE_NOOP("ViewColumns", "RSSI"),
    QT_TRANSLATE_NOOP("ViewColumns", "距离"),
    QT_TRANSLATE_NOOP("ViewColumns", "次数"),
    QT_TRANSLATE_NOOP("ViewColumns", "首次"),
    QT_TRANSLATE_NOOP("ViewColumns", "最近一次"),
    QT_TRANSLATE_NOOP("ViewColumns", "名称"),
    QT_TRANSLATE_NOOP("ViewColumns", "备注"),
    QT_TRANSLATE_NOOP("ViewColumns", "时间"),
    QT_TRANSLATE_NOOP("ViewColumns", "房间"),
    QT_TRANSLATE_NOOP("MainWindow", "请选择要导出的视图"),
    QT_TRANSLATE_NOOP("ExportMessages", "启动 Excel 出错, 可能是没有安装Excel."),
    // device/scanner_list.cpp's kNoScannerHint, which the window logs.
    QT_TRANSLATE_NOOP("MainWindow",
                      "未找到扫描器：插入后自动列出；没有扫描器时，quorrel --simulate 显示演示；"
                      "插入后无法读写时，以 root 安装 packaging/70-quorrel-scanner.rules 到 "
                      "/etc/udev/rules.d/（Debian 软件包已自带）"),
};

}  // namespace
