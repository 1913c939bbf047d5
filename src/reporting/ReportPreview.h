#pragma once

#include "ui/ReportViewer.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <memory>

class FileChooser;
class MessageSink;
class QComboBox;
class QLabel;
class QPrinter;
class QSpinBox;
class QToolButton;

// The pages of a report one under another. Only the pages in view are painted, each time
// they come into view, so a report of thousands of pages opens as fast as one of a page.
// A page that fails to paint (a row that cannot be read) stays blank; the failure reaches the
// clerk through `messages` once, after the paint.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    PageView(PagedReport& report, MessageSink& messages, QWidget* parent = nullptr);

    double zoom() const { return m_zoom; } // 1.0 shows the paper at its real size
    void setZoom(double zoom);
    void fitWidth();
    int currentPage() const;
    void showPage(int page);
    // The report's page size or count changed.
    void relayout();

signals:
    void zoomChanged(double zoom);
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSizeF pageSize() const; // one page in pixels
    int pageTop(int page) const;
    void updateScrollBars();

    PagedReport& m_report;
    MessageSink& m_messages;
    double m_zoom = 1.0;
    int m_lastReported = -1;
    bool m_paintFailed = false;
};

// The preview window: zoom, page setup, print, save as PDF, close. Its page setup and print
// dialogs are Qt's own and the PDF file is chosen through `files`, so all of them are windows
// of ours: the inactivity lock covers them and input in them counts as activity.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(PagedReport& report, MessageSink& messages, FileChooser& files,
                  QWidget* parent = nullptr);

    // Reports longer than this show the progress of printing or saving them.
    static constexpr int kProgressFromPage = 20;
    ~ReportPreview() override;

    PageView* pages;
    QComboBox* zoomBox;
    QSpinBox* pageBox;
    QLabel* pageCountLabel;
    QToolButton* zoomInButton;
    QToolButton* zoomOutButton;
    QToolButton* fitWidthButton;
    QToolButton* pageSetupButton;
    QToolButton* printButton;
    QToolButton* savePdfButton;
    QToolButton* closeButton;

private:
    QPrinter& printer();
    void pageSetup();
    void print();
    void savePdf();
    void showZoom(double zoom);
    void setZoomFromBox();
    void updatePageCount();

    PagedReport& m_report;
    MessageSink& m_messages;
    FileChooser& m_files;
    std::unique_ptr<QPrinter> m_printer;
};

// The program's viewer: a modal preview window over the active window.
class PreviewWindows : public ReportViewer {
public:
    PreviewWindows(MessageSink& messages, FileChooser& files)
        : m_messages(messages)
        , m_files(files) {}
    void show(PagedReport& report) override;

private:
    MessageSink& m_messages;
    FileChooser& m_files;
};
