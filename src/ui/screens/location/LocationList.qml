import QtQuick
import Corva

// The scrolling list of a location page: virtualized rows from `model`, pull-to-refresh through
// `catalogue`, the loading view while `loading`, and the not-found view when there is no row; the
// placeholders fill the page and can be pulled too. Tab, Backtab and the arrow keys walk the rows in
// their visual order: each delegate offers `focusTarget`, whose Tab, Backtab, Up and Down
// call moveFocus() (a focused item takes Tab before its parents see it).
Item {
    id: page

    property alias model: list.model
    property alias delegate: list.delegate
    property alias spacing: list.spacing
    property alias view: list
    property CatalogueLoader catalogue: null
    property bool loading: false
    readonly property bool empty: list.count === 0

    // Moves the keyboard focus from row `from` by `step` rows; past either end it leaves the list.
    // Answers whether the key was used.
    function moveFocus(from, step) {
        const row = from + step
        if (row < 0 || row >= list.count)
            return leave(step > 0)
        list.positionViewAtIndex(row, ListView.Contain)
        const item = list.itemAtIndex(row)
        if (!item || !item.focusTarget)
            return false
        item.focusTarget.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }

    function leave(forward) {
        let next = list.nextItemInFocusChain(forward)
        for (let guard = 0; next && guard < 1000; ++guard) {
            if (!isInside(next))
                break
            next = next.nextItemInFocusChain(forward)
        }
        if (!next || isInside(next))
            return false
        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }

    function isInside(item) {
        for (let p = item; p; p = p.parent) {
            if (p === list)
                return true
        }
        return false
    }

    ListView {
        id: list
        objectName: "rows"
        anchors.fill: parent
        clip: true
        reuseItems: true
        // Rows are built as they come into view: opening the tab builds only what it shows.
        cacheBuffer: 0
        topMargin: 8
        bottomMargin: 20
        boundsBehavior: Flickable.DragAndOvershootBounds
        Accessible.role: Accessible.List

        header: page.loading ? loadingComponent : page.empty ? notFoundComponent : null

        // Loaded by address so that the animation module is loaded only when it is shown.
        Component {
            id: loadingComponent
            Loader {
                objectName: "loadingView"
                width: list.width // qmllint disable unqualified
                height: list.height - list.topMargin - list.bottomMargin // qmllint disable unqualified
                source: Qt.resolvedUrl("LoadingView.qml")
            }
        }

        Component {
            id: notFoundComponent
            NoVpnFound {
                width: list.width // qmllint disable unqualified
                height: list.height - list.topMargin - list.bottomMargin // qmllint disable unqualified
            }
        }
    }

    PullRefresh {
        anchors.fill: parent
        flickable: list
        catalogue: page.catalogue
    }
}
