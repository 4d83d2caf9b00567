import QtQuick
import QtWebEngine
import Corva

// The chat page's web view (Qt WebEngine on this platform; the screen loads this file only when
// it opens, so nothing of WebEngine is loaded before). Web pages stay in the view; a link of any
// other scheme goes to the URL opener and the view stays where it is. Only the page itself
// reports a failure: a picture or script of the page that fails does not.
WebEngineView {
    id: view

    // The page started loading, failed, or moved its progress (0…100).
    signal pageStarted()
    signal pageFailed()
    signal progressReported(int progress)

    MineViewModel {
        id: links
    }

    settings.javascriptEnabled: true
    settings.javascriptCanOpenWindows: true
    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false

    onNavigationRequested: (request) => {
        if (links.opensInView(request.url))
            return
        request.reject()
        links.openLink(request.url)
    }

    // Links that ask for a new window open in this view (web pages) or with the system.
    onNewWindowRequested: (request) => {
        if (links.opensInView(request.requestedUrl))
            view.url = request.requestedUrl
        else
            links.openLink(request.requestedUrl)
    }

    onLoadingChanged: (info) => {
        if (info.status === WebEngineView.LoadStartedStatus)
            view.pageStarted()
        else if (info.status === WebEngineView.LoadFailedStatus && info.errorDomain !== WebEngineView.NoErrorDomain
                 && links.opensInView(info.url))
            view.pageFailed() // not a link that went to another application
    }

    onLoadProgressChanged: view.progressReported(view.loadProgress)
}
