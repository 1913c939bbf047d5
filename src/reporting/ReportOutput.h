#pragma once

#include <QString>

class PagedReport;
class QPrinter;

// A report's pages onto paper or into a PDF file, painted one page at a time. The printer's
// page range, when the user chose one, is honoured. Both throw ReportError when the device
// cannot be started or the file cannot be written.
void printReport(const PagedReport& report, QPrinter& printer);
void writeReportPdf(const PagedReport& report, const QString& path);
