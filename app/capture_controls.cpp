// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/capture_controls.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "app/capture_replay.h"
#include "app/window_features.h"
#include "capture/capture_folder.h"
#include "capture/capture_tap.h"
#include "pipeline/pipeline_assembly.h"
#include "publish/interface_text.h"

namespace quorrel {

namespace {

// The folder's size is checked again every hour, so a long session cannot fill a disk.
constexpr int kPruneIntervalMs = 60 * 60 * 1000;
// Given without its dot, as QFileDialog::setDefaultSuffix takes it.
constexpr char kSessionCaptureSuffix[] = "pcapng";

// Appends one phrase to `text`, with `count` put in place of the %1 in `words`. A count of zero
// leaves `text` as it was, so the caller can pass each of its counts without testing it first.
void AddSkipped(QString& text, uint64_t count, const QString& words) {
    if (count == 0)
        return;
    // The separator goes in only when a phrase is already there, so the text never starts with a
    // comma.
    if (!text.isEmpty())
        text += InterfaceText("Capture", "，", ", ");
    text += words.arg(count);
}

// What the replay left out, as SkippedText words it for the command line.
QString ReplaySkippedText(const ReadCounts& counts) {
    // Stays empty when nothing was left out, which OnReplayFinished tests before adding brackets.
    // In the English wording, two cut adverts, no bad CRC and one bad length give "2 adverts cut
    // to fit a report, 1 packet of an impossible length skipped".
    QString text;
    AddSkipped(text, counts.cutAdvData,
               counts.cutAdvData == 1 ? InterfaceText("Capture", "%1 个广播被截短以放入报告",
                                                      "%1 advert cut to fit a report")
                                      : InterfaceText("Capture", "%1 个广播被截短以放入报告",
                                                      "%1 adverts cut to fit a report"));
    AddSkipped(text, counts.badCrc,
               counts.badCrc == 1 ? InterfaceText("Capture", "跳过 %1 个 CRC 错误的包",
                                                  "%1 packet with a bad CRC skipped")
                                  : InterfaceText("Capture", "跳过 %1 个 CRC 错误的包",
                                                  "%1 packets with a bad CRC skipped"));
    AddSkipped(text, counts.badLength,
               counts.badLength == 1 ? InterfaceText("Capture", "跳过 %1 个长度不可能的包",
                                                     "%1 packet of an impossible length skipped")
                                     : InterfaceText("Capture", "跳过 %1 个长度不可能的包",
                                                     "%1 packets of an impossible length skipped"));
    return text;
}

}  // namespace

// The session's capture as the window's own tests make it: chosen, then added alone.
struct CaptureControls::Recording {
    SessionCapture session;
    // Null means that no capture is being written; `error` then matters only if the session has a
    // path.
    CaptureTap* tap = nullptr;
    std::string error;
};

// Needs no CaptureControls object, because it runs while the constructor's arguments are still
// being worked out. The path has to be prepared before the tap is added, since the tap's options
// carry it.
CaptureControls::Recording CaptureControls::StartRecording(WindowFeatures& window,
                                                           const CaptureOptions& options) {
    Recording recording;
    recording.session = PrepareSessionCapture(window, options);
    PipelineOptions taps;
    taps.capturePath = recording.session.path;
    recording.tap = AddTaps(window.pipeline(), taps, recording.error).capture;
    return recording;
}

// The temporary Recording lives until the constructor it delegates to has finished, so the
// references passed down the chain stay valid throughout.
CaptureControls::CaptureControls(WindowFeatures& window, const CaptureOptions& options)
    : CaptureControls(window, StartRecording(window, options)) {}

CaptureControls::CaptureControls(WindowFeatures& window, const Recording& recording)
    : CaptureControls(window, recording.session, recording.tap, recording.error) {}

CaptureControls::CaptureControls(WindowFeatures& window, const SessionCapture& session,
                                 CaptureTap* tap, const std::string& tapError)
    : QObject(&window.featureOwner()), window_(window) {
    // Created without a parent, like the progress bar; the status bar takes both further down. The
    // menu gets the button as its parent because QToolButton::setMenu does not take ownership.
    button_ = new QToolButton;
    button_->setObjectName(QStringLiteral("captureButton"));
    button_->setText(tr("捕获"));
    button_->setAutoRaise(true);
    // The button has no action of its own: a click opens the menu at once.
    button_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button_);
    menu->addAction(tr("打开捕获文件..."), this, &CaptureControls::OpenCapture)
        ->setObjectName(QStringLiteral("openCapture"));
    menu->addAction(tr("按录制时的速度打开捕获文件..."), this, &CaptureControls::OpenCapturePaced)
        ->setObjectName(QStringLiteral("openCapturePaced"));
    save_ =
        menu->addAction(tr("本次会话的捕获另存为..."), this, &CaptureControls::SaveSessionCapture);
    save_->setObjectName(QStringLiteral("saveSessionCapture"));
    stop_ = menu->addAction(tr("停止回放"), this, &CaptureControls::StopReplay);
    stop_->setObjectName(QStringLiteral("stopReplay"));
    // Enabled by StartReplay and disabled again by OnReplayFinished, so it follows the replay.
    stop_->setEnabled(false);
    button_->setMenu(menu);

    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("replayProgress"));
    // The replay's progress signal is connected straight to setValue, so its values are in
    // thousandths: 250 fills a quarter of the bar.
    progress_->setRange(0, 1000);
    progress_->setMaximumWidth(120);
    progress_->setMaximumHeight(14);
    progress_->setTextVisible(false);
    window.AddStatusWidget(progress_);
    window.AddStatusWidget(button_);
    // Hidden once in the status bar, which shows the widgets it takes.
    progress_->hide();

    // Sets tap_, which the next line reads, so saving is offered only while the session is being
    // recorded.
    FollowRecording(session, tap, tapError);
    save_->setEnabled(tap_ != nullptr);
}

CaptureControls::~CaptureControls() = default;

// An empty path in the result means that the session is not recorded, either because the options
// say so or because the folder could not be made.
SessionCapture CaptureControls::PrepareSessionCapture(WindowFeatures& window,
                                                      const CaptureOptions& options) {
    SessionCapture session;
    // The folder is known even when the session is not recorded: opening a capture starts in it.
    session.folder =
        options.folder.isEmpty() ? QString::fromStdString(DefaultCaptureFolder()) : options.folder;
    if (!options.recordSession)
        return session;
    // mkpath makes missing parent folders too and succeeds when the folder already exists.
    if (!QDir().mkpath(session.folder)) {
        window.LogText(InterfaceText("Capture", "捕获：无法创建 %1，本次会话不录制",
                                     "Capture: cannot create %1; this session is not recorded")
                           .arg(session.folder));
        return session;
    }
    session.path =
        NewSessionCapturePath(session.folder.toStdString(), QDateTime::currentSecsSinceEpoch());
    return session;
}

void CaptureControls::FollowRecording(const SessionCapture& session, CaptureTap* tap,
                                      const std::string& tapError) {
    // Set before the early returns, because the open dialog starts in this folder even when
    // nothing is recorded.
    folder_ = session.folder;
    // Nothing to log here: recording is off, or PrepareSessionCapture has already logged the
    // reason.
    if (session.path.empty())
        return;
    if (!tap) {
        window_.LogText(InterfaceText("Capture", "捕获：无法录制本次会话：%1",
                                      "Capture: cannot record this session: %1")
                            .arg(QString::fromStdString(tapError)));
        return;
    }
    tap_ = tap;
    sessionPath_ = QString::fromStdString(session.path);
    window_.LogText(
        InterfaceText("Capture", "捕获：本次会话录制到 %1", "Capture: recording this session to %1")
            .arg(sessionPath_));
    // Prunes once at the start, as the timer first fires after a full interval. sessionPath_ must
    // be set by now, because PruneFolder passes it on to tell the current capture from the older
    // ones.
    PruneFolder();
    pruneTimer_ = new QTimer(this);
    pruneTimer_->setInterval(kPruneIntervalMs);
    connect(pruneTimer_, &QTimer::timeout, this, &CaptureControls::PruneFolder);
    pruneTimer_->start();
}

void CaptureControls::PruneFolder() {
    std::vector<std::string> deleted = PruneCaptureFolder(
        folder_.toStdString(), kDefaultCaptureFolderLimit, sessionPath_.toStdString());
    if (!deleted.empty()) {
        // The 2 GiB here is plain text, while the limit applied is kDefaultCaptureFolderLimit:
        // change them together.
        window_.LogText(InterfaceText("Capture", "捕获：已删除超出 2 GiB 的 %1 个最早的会话捕获",
                                      "Capture: deleted %1 oldest session captures beyond 2 GiB")
                            .arg(deleted.size()));
    }
}

void CaptureControls::FlushSessionCapture() {
    if (tap_)
        tap_->Flush();
}

bool CaptureControls::replaying() const {
    // replay_ stays set after a replay has ended, so its presence alone does not mean that one is
    // running.
    return replay_ && replay_->running();
}

QString CaptureControls::ChooseCaptureToOpen() {
    // The sessions' captures are where a capture is most often opened from; before the first
    // session made the folder, the dialog starts at home.
    const QString start = QFileInfo(folder_).isDir() ? folder_ : QDir::homePath();
    return QFileDialog::getOpenFileName(
        &window_.featureOwner(), tr("打开捕获文件"), start,
        tr("捕获文件 (*.pcapng *.pcap *.cap *.btsnoop *.log *.txt);;所有文件 (*)"));
}

void CaptureControls::OpenCapture() {
    // Empty when the dialog is cancelled, and then a running replay goes on undisturbed.
    QString path = ChooseCaptureToOpen();
    if (!path.isEmpty())
        StartReplay(path, 0);
}

void CaptureControls::OpenCapturePaced() {
    QString path = ChooseCaptureToOpen();
    if (!path.isEmpty())
        StartReplay(path, 1);
}

// A `speed` of 1 keeps the recorded pace, and 0 replays without it. One replay runs at a time: a
// running one is stopped before its object is replaced.
void CaptureControls::StartReplay(const QString& path, double speed) {
    if (replaying())
        replay_->Stop();
    replay_ = std::make_unique<CaptureReplay>(window_.pipeline().feed(), path, speed);
    connect(replay_.get(), &CaptureReplay::progress, progress_, &QProgressBar::setValue);
    connect(replay_.get(), &CaptureReplay::finished, this, &CaptureControls::OnReplayFinished);
    progress_->setValue(0);
    progress_->show();
    stop_->setEnabled(true);
    window_.LogText(
        InterfaceText("Capture", "捕获：正在回放 %1", "Capture: replaying %1").arg(path));
    // Started last, so that the signals are connected and the widgets are ready even if the replay
    // ends at once.
    replay_->Start();
}

void CaptureControls::StopReplay() {
    if (replaying())
        replay_->Stop();
}

// Runs for a failed replay as well: what was replayed is logged first, then the error if there is
// one. The replay object is still held here, so its counts can be read.
void CaptureControls::OnReplayFinished(const QString& error) {
    progress_->hide();
    stop_->setEnabled(false);
    const QString skipped = ReplaySkippedText(replay_->counts());
    // Both values go in through one arg call, so a percent sign in the second is not taken for a
    // placeholder. With 1200 reports and one bad CRC, the English line ends "replayed 1200 reports
    // (1 packet with a bad CRC skipped)".
    window_.LogText(
        InterfaceText("Capture", "捕获：已回放 %1 个报告%2", "Capture: replayed %1 reports%2")
            .arg(QString::number(replay_->reportsReplayed()),
                 skipped.isEmpty() ? QString() : QStringLiteral(" (") + skipped + ")"));
    if (!error.isEmpty())
        window_.LogText(InterfaceText("Capture", "捕获：%1", "Capture: %1").arg(error));
    emit replayFinished(error);
}

// The save dialog for the session's capture: a name typed without an extension gets
// ".pcapng", the format the session is recorded in.
QString CaptureControls::ChooseSessionCaptureTarget() {
    QFileDialog dialog(&window_.featureOwner(), tr("保存本次会话的捕获"));
    dialog.setObjectName(QStringLiteral("SaveCaptureDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromLatin1(kSessionCaptureSuffix));
    dialog.setNameFilter(tr("pcapng 捕获文件 (*.pcapng)"));
    // An empty result tells SaveSessionCapture that the dialog was cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void CaptureControls::SaveSessionCapture() {
    if (!tap_)
        return;
    const QString target = ChooseSessionCaptureTarget();
    if (target.isEmpty())
        return;
    // Writes out what the tap still buffers, so that the copy holds the session up to this moment.
    tap_->Flush();
    // Choosing the session's own file needs no copy, and going on would remove the very capture
    // being recorded.
    if (QFileInfo(target) == QFileInfo(sessionPath_))
        return;
    // QFile::copy refuses to overwrite, so an existing target has to go first.
    QFile::remove(target);
    if (QFile::copy(sessionPath_, target)) {
        window_.LogText(
            InterfaceText("Capture", "捕获：本次会话已保存到 %1", "Capture: session saved to %1")
                .arg(target));
    } else {
        window_.LogText(InterfaceText("Capture", "捕获：无法把本次会话保存到 %1",
                                      "Capture: cannot save the session to %1")
                            .arg(target));
    }
}

}  // namespace quorrel
