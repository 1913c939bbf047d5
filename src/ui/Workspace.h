#pragma once

#include "store/Account.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "ui/CurrentEmployee.h"
#include "ui/Environment.h"

#include <QHash>
#include <QLineEdit>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class PageControl;
class TabPage;

// What the main window's tabs share: the seams, the one connection with its queries, the
// page control, the current employee and each other. It knows no tab class: a tab
// finds another by its type, e.g. m_ws.tab<EditTab>().
class Workspace {
public:
    // The shared queries are SQLQuery2 to SQLQuery22.
    static constexpr int kFirstQuery = 2;
    static constexpr int kQueryCount = 22;

    explicit Workspace(Environment& environment);

    Environment& env;
    MessageSink& messages;
    Clock& clock;
    Connection connection{Connection::Mode::Implicit};
    PageControl* pages = nullptr;

    // SQLQuery2 to SQLQuery22; any other number throws. There is no shared scratch query
    // (SQLQuery1): a handler that reads or writes a row for itself does it on a statement of
    // its own, so nothing one handler left open or pending rides along into another's work.
    Dataset& query(int number);

    CurrentEmployee& employee() { return m_employee; }
    const CurrentEmployee& employee() const { return m_employee; }
    // The ID box that shows copy `number` of the current employee (Tab1ID to Tab7ID, Tab9ID).
    // The program never reads a box; text written into one directly (as tests do to choose an
    // employee) becomes its copy.
    void registerIdBox(QLineEdit* box, int number);
    QLineEdit* idBox(int number) const { return m_idBoxes.value(number); }
    QString currentEmployee() const { return m_employee.id(); }
    // Writes the ID into the numbered copies, e.g. setIds(id, {1, 2, 3}).
    void setIds(const QString& id, std::initializer_list<int> copies) {
        m_employee.setId(id, copies);
    }

    // The account logged in at this desk: set by each log-in, read again when its row changes.
    const Account& account() const { return m_account; }
    void setAccount(const Account& account);
    // Steps that follow the account (what it may do, the status bar), run by setAccount.
    std::vector<std::function<void()>> accountChanged;
    // Whether the account logged in is an Administrator; if not, the clerk is told refusal.
    bool administratorOrRefuse(const QString& refusal) const;

    // Steps other features add to every tab change, before the tab's loading step.
    std::vector<std::function<void()>> tabChangePrologue;

    // The edit tab's navigator list (SQLQuery3) and the "Employee" tab's list (SQLQuery4) hold
    // every employee again, each standing on its first row.
    void reopenEmployeeLists();

    // Record write: commit after apply. Closes every open query of the window.
    void commit() { connection.commit(); }

    // The main window registers every tab as it builds them.
    void registerTab(TabPage* page) { m_tabs.push_back(page); }
    template <class Tab> Tab& tab() const {
        for (TabPage* page : m_tabs)
            if (auto* found = dynamic_cast<Tab*>(page))
                return *found;
        throw std::logic_error("tab not built");
    }

private:
    std::vector<TabPage*> m_tabs;
    std::array<std::unique_ptr<Dataset>, kQueryCount - kFirstQuery + 1> m_queries;
    CurrentEmployee m_employee;
    Account m_account;
    QHash<int, QLineEdit*> m_idBoxes;
};
