#pragma once
// The scroll view of the stand-in UI layer, and the base of its tables and
// collection views (TableView.h).
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QSizeF>

// A scroll view: subviews go into contentView(), whose size is the content
// size. Also used as a plain coloured bar.
//
// What the member can reach: the part of the view hidden at its top or
// bottom, by a parent's edge (the tab bar's, the window's) or by a bar laid
// across the whole width of that edge, is measured whenever the view or its
// surroundings change. The content stops above the hidden bottom, so that
// its end scrolls into view. A refresh header or footer keeps space free at
// an edge (setEdgeSpace), pushing the content away from it. The member
// drags the content with the mouse (ScrollDrag); a drag past the top or the
// end of a view that can be pulled there is reported as a pull.
class ScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    ScrollView(QWidget *parent, double x, double y, double w, double h);
    QWidget *contentView() const { return m_content; }
    void setContentSize(double w, double h);
    void setBackgroundColor(const QColor &c);
    void setShowsScrollIndicators(bool on);

    // Points hidden at each edge; 0 for a view inside another scroll view,
    // whose own scrolling brings it into view.
    int hiddenTop() const { return m_hiddenTop; }
    int hiddenBottom() const { return m_hiddenBottom; }
    void updateHiddenEdges();
    // Space kept free at the top or the bottom of the visible part (0 for
    // none); the content starts below it, or ends above it.
    void setEdgeSpace(Qt::Edge edge, int points);
    int edgeSpace(Qt::Edge edge) const;

    // Whether the member's drag moves the content.
    virtual bool isDragScrollEnabled() const { return true; }
    // Whether the content can be pulled at its top and end when it fits.
    virtual bool bouncesVertically() const { return false; }
    // Something answers pulls at this edge (a refresh header or footer).
    void setPullable(Qt::Edge edge, bool on);
    // Whether a drag past this edge is a pull now.
    bool canBePulled(Qt::Edge edge) const;
    // From the drag: the member holds the content `distance` points past
    // the edge, then lets it go.
    void reportPull(Qt::Edge edge, double distance);
    void reportPullEnd(Qt::Edge edge, double distance);
    // A drag begins: moves of the view's own stop.
    virtual void willBeginDragging() { }

signals:
    void edgesChanged();
    void pulling(Qt::Edge edge, double distance);
    void pullReleased(Qt::Edge edge, double distance);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    // The viewport's margins changed (lists lay their rows out again).
    virtual void viewportMarginsChanged() { }

private:
    void applyEdges();
    void watchSurroundings();
    void queueHiddenEdges();

    QWidget *m_content;
    QSizeF m_contentSize;
    int m_hiddenTop = 0;
    int m_hiddenBottom = 0;
    int m_spaceTop = 0;
    int m_spaceBottom = 0;
    bool m_pullableTop = false;
    bool m_pullableBottom = false;
    bool m_edgesQueued = false;
    bool m_rewatch = false;
    QList<QPointer<QWidget>> m_watched;
};
