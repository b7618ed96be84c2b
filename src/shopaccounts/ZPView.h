#pragma once
// "    照片管理": the member's profile photos (up to five) as a grid of
// square tiles; the add tile uploads a picture from the photo library and
// reports its address to the server; marked photos are deleted through
// the delete bar that slides in from the bottom edge.
//
// Each photo's id, address and picture stay together: a photo whose
// picture cannot be downloaded keeps its tile (with a placeholder), so the
// tile at index i always stands for the i-th listed photo, and the grid
// deletes exactly the photos whose tiles are marked. A list load that has
// been overtaken by a newer one is dropped, downloads included.
#include "common/road/ImageUpload.h"
#include "common/road/ScreenRequest.h"
#include "platform/ViewController.h"

#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class AlertView;
class Button;
class Hud;
class ScrollView;

class ZPView : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kTileTagBase = 200000;
    static constexpr int kMarkerTagBase = 300000;
    static constexpr int kMaxTiles = 5;
    static constexpr qint64 kBarAnimationMs = 300;

    ZPView();
    ~ZPView() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void Navigation_bar();
    void back_main();
    void btn();                 // the add tile: the photo-library picker
    void btn1(int markerTag);   // a tile's delete marker
    void show_del_pic(const QString &flag);
    void btn33();               // the delete bar
    void alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex);
    void delPic(const QStringList &ids);
    void getPic();
    void loadPic(int index, const QStringList &addresses, quint64 load);
    void addView(const QList<QImage> &pictures);
    void final_sub(const QString &address);

    ImageUpload &upload() { return *m_upload; }
    QString url_img() const { return m_upload->url_img; }

    // "1": the navigation bar of the screen below is shown again on leaving.
    QString sip;

    QPointer<ScrollView> scrollView;
    QPointer<Button> br;
    QMap<QString, QString> Dic_del_pic; // tile index -> "0" / "1"
    // The photos of the latest list load, in the reply's order.
    QList<QJsonValue> Pic_id_arr;
    QStringList Pic_url_arr;
    QList<QImage> backPicArr; // null where the picture could not be had

    // The photos the grid on screen stands for, tile by tile.
    struct Tile {
        QJsonValue id;
        QString img;
        QImage picture;
    };
    const std::vector<Tile> &tiles() const { return m_tiles; }
    static QImage placeholderPicture();

private:
    std::unique_ptr<ImageUpload> m_upload;
    std::vector<Tile> m_tiles;
    quint64 m_load = 0;
    bool m_grewContent = false;
    QPointer<Hud> m_listHud;
    // "删除" does nothing while a deletion is on its way.
    InFlight m_deletion;
    // The "+" tile does nothing while an added photo is being reported.
    InFlight m_addition;
};
