#pragma once
// "选择淘宝账号": the member's approved Taobao accounts as a grid of tiles,
// the default account marked, a tap on a tile's mark making that account
// the default, and a "+" tile that opens the binding screen while fewer
// than five accounts are bound (accounts under review count too).
#include "common/road/ScreenRequest.h"
#include "platform/ViewController.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QStringList>

class CollectionView;
class Hud;
struct IndexPath;

class UserView : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kMaxAccounts = 5;
    static constexpr int kMarkTagBase = 900;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void Ding_lan();
    void Btn_back();
    void getDefault();
    void Account();
    void tongzhi();
    void scanBigImageClick1(int tag);
    void didSelectItem(const IndexPath &path);
    QWidget *cellForItem(const IndexPath &path);

    // Set by a caller before the push; nothing here depends on it.
    QString Task_Type_name;

    QPointer<CollectionView> collectionView;
    QStringList _name_arr;      // names of the listed (approved) accounts
    QList<QJsonValue> user_arr; // their ids, same order and length
    QString taobao_num;         // accounts counted toward the limit; null until counted
    QString DefaultUser;        // name of the default account; null when none
    QPointer<Hud> hud;

private:
    void removeHud();
    // The marks do nothing while a set-default request is on its way.
    InFlight m_settingDefault;
};
