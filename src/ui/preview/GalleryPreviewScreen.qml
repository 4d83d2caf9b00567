import QtQuick
import Corva

// The recommended apps tab with the picture gallery opened over it, at `index` of the screenshots
// of the first app that has some (screenshots).
Item {
    id: preview

    property string route: ""
    property int index: 0
    property bool opened: false

    AppsScreen {
        id: apps
        anchors.fill: parent
        route: preview.route
    }

    Connections {
        target: apps.appsList
        function onAppsChanged() {
            if (preview.opened)
                return
            for (const app of apps.appsList.apps) {
                const urls = (app.screenshots || []).slice(0, 3)
                if (urls.length > 0) {
                    preview.opened = true
                    Gallery.open(urls, Math.min(preview.index, urls.length - 1))
                    return
                }
            }
        }
    }
}
