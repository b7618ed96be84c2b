#pragma once
// A multi-line text view. Every edit the member proposes (typing, the
// return key, deleting, pasting, input-method commits) first goes to
// shouldChangeText with the range it replaces and the replacement, which
// may refuse it; an applied edit is followed by didChange. Lengths and
// positions are UTF-16 code units, as QString counts them.
#include <QPlainTextEdit>
#include <functional>

class TextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    TextView(QWidget *parent, double x, double y, double w, double h);

    std::function<bool(TextView &view, int start, int length, const QString &replacement)> shouldChangeText;
    std::function<void(TextView &view)> didChange;

    QString text() const { return toPlainText(); }
    // From code: no hooks are asked or told.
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

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void restyle();
    QColor m_textColor = Qt::black;
    QColor m_background = Qt::white;
    QColor m_borderColor = Qt::gray;
};
