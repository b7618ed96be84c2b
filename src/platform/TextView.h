#pragma once
// A multi-line text view. Every change the member makes to the document
// (typing, the return key, Tab, deleting either way, cut, paste, drops, the
// context menu, input-method commits, undo and redo) first goes to
// shouldChangeText with the range it replaces and the replacement, which
// may refuse it; an applied change is followed by didChange. Lengths and
// positions are UTF-16 code units, as QString counts them.
//
// The editor applies most of the member's edits itself; once the event
// that carried one has been handled, the view puts the text the hooks last
// agreed to back, asks shouldChangeText about the edit, and applies it
// again only when allowed. Undo and redo are the view's own, over the edits
// the hooks allowed, and each step is asked about like any other edit;
// while it is, isUndoing() or isRedoing() tells the hook that the step puts
// back an earlier text and is no key the member typed.
#include <QList>
#include <QPlainTextEdit>
#include <functional>
#include <optional>
#include <utility>

class TextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    TextView(QWidget *parent, double x, double y, double w, double h);

    std::function<bool(TextView &view, int start, int length, const QString &replacement)> shouldChangeText;
    std::function<void(TextView &view)> didChange;

    QString text() const { return toPlainText(); }
    // From code: no hooks are asked or told, and the undo history is cleared.
    void setText(const QString &text);
    int length() const { return int(toPlainText().size()); }

    void setTextColor(const QColor &c);
    void setBackgroundColor(const QColor &c);
    // A plain line of `width` points around the view.
    void setBorder(double width, const QColor &color);
    void resignFirstResponder() { clearFocus(); }

    // The member's edits (tests use them as the keyboard would): each asks
    // shouldChangeText and returns whether the edit was applied.
    bool replaceRange(int start, int length, const QString &replacement);
    // Types at the cursor, replacing the selection.
    bool typeText(const QString &text);
    // The delete key: the selection, or the unit (or surrogate pair) before
    // the cursor.
    bool deleteBackward();
    void setCursorPosition(int position);
    // Undo and redo of the last allowed edit (runs of typing and of deleting
    // count as one); false when there is none or the hook refuses it.
    bool undoEdit();
    bool redoEdit();
    // True while shouldChangeText is asked about an undo or a redo step.
    bool isUndoing() const { return m_stepping == Step::Undo; }
    bool isRedoing() const { return m_stepping == Step::Redo; }

protected:
    bool event(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    enum class Step { None, Undo, Redo };
    struct Edit {
        int start = 0;
        QString removed;
        QString inserted;
    };

    // Asks the hook and, when it agrees, applies the edit; `cursor` is where
    // the cursor goes afterwards (anchor, position), the end of the
    // replacement when not given. Returns the edit as applied.
    std::optional<Edit> apply(int start, int length, const QString &replacement,
                              std::optional<std::pair<int, int>> cursor = std::nullopt);
    // Replaces without asking anyone.
    void rewrite(int start, int length, const QString &replacement);
    // A change the editor made to the document since the hooks last agreed
    // is taken back and asked about as an edit of its own.
    void checkDocumentEdits();
    void remember(const Edit &edit);
    void placeCursor(int anchor, int position);
    void beginEvent();
    void endEvent();
    void restyle();

    QColor m_textColor = Qt::black;
    QColor m_background = Qt::white;
    QColor m_borderColor = Qt::gray;

    QString m_accepted;                       // the text the hooks last agreed to
    int m_firstChange = -1;                   // where the document changed since then, -1: unchanged
    std::pair<int, int> m_cursorBefore{0, 0}; // anchor and position as the member's event began
    int m_rewriting = 0;
    int m_eventDepth = 0;
    Step m_stepping = Step::None; // the history step being asked about
    QList<Edit> m_undo;
    QList<Edit> m_redo;
};
