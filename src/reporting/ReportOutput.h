#pragma once

#include <QString>
#include <functional>

class PagedReport;
class QPrinter;

// Told after each page with the pages done and the pages to do; false stops the output.
using PageProgress = std::function<bool(int done, int total)>;

// A report's pages onto paper or into a PDF file, painted one page at a time. The printer's
// page range, when the user chose one, is honoured. Both return false when the progress
// stopped them: the print job is aborted, and the PDF file is not written (a file already there
// stays as it was, as it does when writing fails). Both throw ReportError when the device
// cannot be started or the file cannot be written. A report put out is entered in the change
// log; when that row cannot be written they throw ReportError too, the output done.
bool printReport(const PagedReport& report, QPrinter& printer, const PageProgress& progress = {});
bool writeReportPdf(const PagedReport& report, const QString& path,
                    const PageProgress& progress = {});
