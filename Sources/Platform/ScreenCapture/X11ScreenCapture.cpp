#include "Platform/ScreenCapture/X11ScreenCapture.h"

#include "Platform/PlatformError.h"
#include "Platform/ScreenCapture/NativeScreenSpace.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace vistrel {

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> owned(T* reply) {
    return Reply<T>(reply, &std::free);
}

PlatformError failure(const QString& description) {
    return PlatformError(ScreenCapture::errorDomain, 1, description);
}

// Monitors made with `xrandr --setmonitor ... none` have no output: they are named by their
// name atom, marked with the top bit, which no X id has, so the two kinds never meet.
constexpr std::uint32_t monitorNameBit = 0x8000'0000u;

struct Monitor {
    std::uint32_t id = 0;
    QString name;
    QRect native;
    bool primary = false;
};

// A window the capture can offer, with the top-level window that frames it on the root.
struct Candidate {
    xcb_window_t window = 0;
    xcb_window_t frame = 0;
};

} // namespace

struct X11ScreenCapture::Connection {
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
    xcb_visualid_t rootVisual = 0;
    bool hasShm = false;
    bool hasMonitors = false;
    bool hasComposite = false;
    bool hasXFixes = false;

    struct Atoms {
        xcb_atom_t clientListStacking, wmName, netWmName, utf8String, wmPid, windowType,
            typeDesktop, typeDock, typeNotification, typeTooltip, typePopupMenu, typeDropdownMenu,
            typeCombo, wmState, stateHidden, stateAbove, stateBelow;
    } atoms{};

    // One segment, reused while large enough; grabs take turns on it.
    std::mutex shmMutex;
    xcb_shm_seg_t shmSegment = 0;
    int shmID = -1;
    void* shmAddress = nullptr;
    std::size_t shmSize = 0;

    std::mutex holdMutex;
    int windowContentHolds = 0;

    Connection() {
        xcb = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(xcb)) {
            xcb_disconnect(xcb);
            xcb = nullptr;
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
        root = screen->root;
        rootVisual = screen->root_visual;
        queryExtensions();
        internAtoms();
    }

    ~Connection() {
        if (!xcb)
            return;
        releaseShm();
        xcb_disconnect(xcb);
    }

    bool isOpen() const { return xcb != nullptr; }

    void queryExtensions() {
        auto shm = owned(xcb_shm_query_version_reply(xcb, xcb_shm_query_version(xcb), nullptr));
        hasShm = shm != nullptr;
        auto randr =
            owned(xcb_randr_query_version_reply(xcb, xcb_randr_query_version(xcb, 1, 5), nullptr));
        hasMonitors = randr && (randr->major_version > 1 || randr->minor_version >= 5);
        auto composite = owned(xcb_composite_query_version_reply(
            xcb, xcb_composite_query_version(xcb, 0, 4), nullptr));
        hasComposite = composite && (composite->major_version > 0 || composite->minor_version >= 2);
        auto xfixes = owned(
            xcb_xfixes_query_version_reply(xcb, xcb_xfixes_query_version(xcb, 4, 0), nullptr));
        hasXFixes = xfixes != nullptr;
    }

    void internAtoms() {
        const char* names[] = {"_NET_CLIENT_LIST_STACKING",
                               "WM_NAME",
                               "_NET_WM_NAME",
                               "UTF8_STRING",
                               "_NET_WM_PID",
                               "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_WINDOW_TYPE_DESKTOP",
                               "_NET_WM_WINDOW_TYPE_DOCK",
                               "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                               "_NET_WM_WINDOW_TYPE_TOOLTIP",
                               "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                               "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                               "_NET_WM_WINDOW_TYPE_COMBO",
                               "_NET_WM_STATE",
                               "_NET_WM_STATE_HIDDEN",
                               "_NET_WM_STATE_ABOVE",
                               "_NET_WM_STATE_BELOW"};
        constexpr std::size_t count = std::size(names);
        xcb_intern_atom_cookie_t cookies[count];
        for (std::size_t i = 0; i < count; ++i)
            cookies[i] = xcb_intern_atom(xcb, 0, std::strlen(names[i]), names[i]);
        xcb_atom_t* target = &atoms.clientListStacking;
        for (std::size_t i = 0; i < count; ++i) {
            auto reply = owned(xcb_intern_atom_reply(xcb, cookies[i], nullptr));
            target[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
    }

    void releaseShm() {
        if (!shmAddress)
            return;
        xcb_shm_detach(xcb, shmSegment);
        shmdt(shmAddress);
        shmAddress = nullptr;
        shmSize = 0;
    }

    bool ensureShm(std::size_t size) {
        if (shmAddress && shmSize >= size)
            return true;
        releaseShm();
        shmID = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (shmID < 0)
            return false;
        shmAddress = shmat(shmID, nullptr, 0);
        // Marked for removal at once: it goes when both sides have detached, also after a crash.
        shmctl(shmID, IPC_RMID, nullptr);
        if (shmAddress == reinterpret_cast<void*>(-1)) {
            shmAddress = nullptr;
            return false;
        }
        shmSegment = xcb_generate_id(xcb);
        auto error =
            owned(xcb_request_check(xcb, xcb_shm_attach_checked(xcb, shmSegment, shmID, false)));
        if (error) {
            shmdt(shmAddress);
            shmAddress = nullptr;
            return false;
        }
        shmSize = size;
        return true;
    }

    std::vector<Monitor> monitors() const {
        std::vector<Monitor> result;
        if (hasMonitors) {
            auto reply = owned(
                xcb_randr_get_monitors_reply(xcb, xcb_randr_get_monitors(xcb, root, 1), nullptr));
            if (reply) {
                std::vector<xcb_get_atom_name_cookie_t> names;
                for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                     xcb_randr_monitor_info_next(&it)) {
                    const xcb_randr_monitor_info_t* info = it.data;
                    const int outputs = xcb_randr_monitor_info_outputs_length(info);
                    const xcb_randr_output_t* output = xcb_randr_monitor_info_outputs(info);
                    Monitor monitor;
                    monitor.id = outputs > 0 && output[0] != 0
                                     ? std::uint32_t(output[0])
                                     : std::uint32_t(info->name | monitorNameBit);
                    monitor.native = QRect(info->x, info->y, info->width, info->height);
                    monitor.primary = info->primary;
                    result.push_back(monitor);
                    names.push_back(xcb_get_atom_name(xcb, info->name));
                }
                for (std::size_t i = 0; i < names.size(); ++i) {
                    auto name = owned(xcb_get_atom_name_reply(xcb, names[i], nullptr));
                    if (name)
                        result[i].name =
                            QString::fromUtf8(xcb_get_atom_name_name(name.get()),
                                              xcb_get_atom_name_name_length(name.get()));
                }
            }
        }
        if (result.empty()) {
            auto geometry =
                owned(xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, root), nullptr));
            if (geometry)
                result.push_back(
                    {root, QString(), QRect(0, 0, geometry->width, geometry->height), true});
        }
        return result;
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
        auto reply = owned(xcb_get_property_reply(
            xcb, xcb_get_property(xcb, 0, window, name, type, 0, 1 << 20), nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    std::vector<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t name,
                                         xcb_atom_t type) const {
        const QByteArray bytes = property(window, name, type);
        std::vector<std::uint32_t> values(bytes.size() / 4);
        if (!values.empty())
            std::memcpy(values.data(), bytes.constData(), values.size() * 4);
        return values;
    }

    // Bottom to top; none when no window manager keeps the list.
    std::optional<std::vector<xcb_window_t>> stackingList() const {
        auto reply = owned(xcb_get_property_reply(
            xcb,
            xcb_get_property(xcb, 0, root, atoms.clientListStacking, XCB_ATOM_WINDOW, 0, 1 << 16),
            nullptr));
        if (!reply || reply->type != XCB_ATOM_WINDOW)
            return std::nullopt;
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        return std::vector<xcb_window_t>(windows,
                                         windows + xcb_get_property_value_length(reply.get()) / 4);
    }

    // Bottom to top.
    std::vector<xcb_window_t> rootChildren() const {
        auto reply = owned(xcb_query_tree_reply(xcb, xcb_query_tree(xcb, root), nullptr));
        if (!reply)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(reply.get());
        return std::vector<xcb_window_t>(children,
                                         children + xcb_query_tree_children_length(reply.get()));
    }

    // The child of the root window that holds `window` (a window manager's frame, or itself).
    xcb_window_t topLevel(xcb_window_t window) const {
        for (int depth = 0; depth < 16; ++depth) {
            auto reply = owned(xcb_query_tree_reply(xcb, xcb_query_tree(xcb, window), nullptr));
            if (!reply || reply->parent == XCB_NONE || reply->parent == root)
                return window;
            window = reply->parent;
        }
        return window;
    }

    std::vector<Candidate> candidates() const {
        std::vector<Candidate> result;
        if (const auto stacking = stackingList()) {
            for (const xcb_window_t window : *stacking)
                result.push_back({window, topLevel(window)});
        } else {
            for (const xcb_window_t window : rootChildren())
                result.push_back({window, window});
        }
        return result;
    }

    std::optional<QRect> geometry(xcb_window_t window) const {
        auto reply = owned(xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, window), nullptr));
        if (!reply)
            return std::nullopt;
        const int border = reply->border_width;
        auto translated = owned(xcb_translate_coordinates_reply(
            xcb, xcb_translate_coordinates(xcb, window, root, 0, 0), nullptr));
        if (!translated)
            return std::nullopt;
        return QRect(translated->dst_x - border, translated->dst_y - border,
                     reply->width + 2 * border, reply->height + 2 * border);
    }

    QString title(xcb_window_t window) const {
        const QByteArray utf8 = property(window, atoms.netWmName, atoms.utf8String);
        if (!utf8.isEmpty())
            return QString::fromUtf8(utf8);
        return QString::fromLatin1(property(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY));
    }

    std::optional<std::int32_t> processID(xcb_window_t window) const {
        const auto values = cardinals(window, atoms.wmPid, XCB_ATOM_CARDINAL);
        if (values.empty() || values.front() == 0)
            return std::nullopt;
        return std::int32_t(values.front());
    }

    // The window layer from the window's type and state; none for desktop windows.
    std::optional<int> windowLayer(xcb_window_t window, bool overrideRedirect) const {
        return layerOf(cardinals(window, atoms.windowType, XCB_ATOM_ATOM),
                       cardinals(window, atoms.wmState, XCB_ATOM_ATOM), overrideRedirect);
    }

    std::optional<int> layerOf(const std::vector<std::uint32_t>& types,
                               const std::vector<std::uint32_t>& states,
                               bool overrideRedirect) const {
        const auto has = [](const std::vector<std::uint32_t>& list, xcb_atom_t atom) {
            return atom != XCB_ATOM_NONE && std::find(list.begin(), list.end(), atom) != list.end();
        };
        if (has(types, atoms.typeDesktop))
            return std::nullopt;
        if (overrideRedirect || has(types, atoms.typeNotification) ||
            has(types, atoms.typeTooltip) || has(types, atoms.typePopupMenu) ||
            has(types, atoms.typeDropdownMenu) || has(types, atoms.typeCombo))
            return 101;
        if (has(types, atoms.typeDock))
            return 20;
        if (has(states, atoms.stateAbove))
            return 3;
        if (has(states, atoms.stateBelow))
            return -1;
        return 0;
    }

    // `window` as the content lists it, with its own frame and no title, from one batch of
    // requests: a client of the window manager (a child of the root without one), an
    // input-output window that is viewable, not hidden and not the desktop.
    std::optional<ShareableWindow> listedWindow(xcb_window_t window,
                                                const NativeScreenSpace& space) const {
        const auto propertyOf = [&](xcb_window_t owner, xcb_atom_t name, xcb_atom_t type) {
            return xcb_get_property(xcb, 0, owner, name, type, 0, 1 << 16);
        };
        const auto stackingCookie = propertyOf(root, atoms.clientListStacking, XCB_ATOM_WINDOW);
        const auto treeCookie = xcb_query_tree(xcb, window);
        const auto attributesCookie = xcb_get_window_attributes(xcb, window);
        const auto pidCookie = propertyOf(window, atoms.wmPid, XCB_ATOM_CARDINAL);
        const auto typeCookie = propertyOf(window, atoms.windowType, XCB_ATOM_ATOM);
        const auto stateCookie = propertyOf(window, atoms.wmState, XCB_ATOM_ATOM);
        const auto geometryCookie = xcb_get_geometry(xcb, window);
        const auto originCookie = xcb_translate_coordinates(xcb, window, root, 0, 0);

        const auto values = [&](xcb_get_property_cookie_t cookie, xcb_atom_t type) {
            auto reply = owned(xcb_get_property_reply(xcb, cookie, nullptr));
            std::vector<std::uint32_t> result;
            if (reply && reply->type == type && reply->format == 32) {
                const auto* data =
                    static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
                result.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
            }
            return std::pair(bool(reply && reply->type == type), result);
        };
        const auto [managed, clients] = values(stackingCookie, XCB_ATOM_WINDOW);
        auto tree = owned(xcb_query_tree_reply(xcb, treeCookie, nullptr));
        auto attributes = owned(xcb_get_window_attributes_reply(xcb, attributesCookie, nullptr));
        const auto pid = values(pidCookie, XCB_ATOM_CARDINAL).second;
        const auto types = values(typeCookie, XCB_ATOM_ATOM).second;
        const auto states = values(stateCookie, XCB_ATOM_ATOM).second;
        auto geometry = owned(xcb_get_geometry_reply(xcb, geometryCookie, nullptr));
        auto origin = owned(xcb_translate_coordinates_reply(xcb, originCookie, nullptr));

        const bool listed = managed
                                ? std::find(clients.begin(), clients.end(), window) != clients.end()
                                : tree && tree->parent == root;
        const auto has = [](const std::vector<std::uint32_t>& list, xcb_atom_t atom) {
            return atom != XCB_ATOM_NONE && std::find(list.begin(), list.end(), atom) != list.end();
        };
        if (!listed || !attributes || !geometry || !origin ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE || has(states, atoms.stateHidden) ||
            has(types, atoms.typeDesktop))
            return std::nullopt;
        const int border = geometry->border_width;
        const QRect native(origin->dst_x - border, origin->dst_y - border,
                           geometry->width + 2 * border, geometry->height + 2 * border);
        ShareableWindow result;
        result.windowID = window;
        result.frame = space.fromNative(native);
        if (!pid.empty() && pid.front() != 0)
            result.owningApplication = ShareableApplication{std::int32_t(pid.front())};
        result.isOnScreen = true;
        result.windowLayer = layerOf(types, states, attributes->override_redirect).value_or(0);
        if (const ScreenDisplay* display = space.displayShowing(native))
            result.pointPixelScale = display->scale;
        return result;
    }

    bool isHidden(xcb_window_t window) const {
        const auto states = cardinals(window, atoms.wmState, XCB_ATOM_ATOM);
        return std::find(states.begin(), states.end(), atoms.stateHidden) != states.end();
    }

    // The pixels of a root-window region, through shared memory when it is there.
    QImage rootImage(const QRect& region) {
        const std::size_t size = std::size_t(region.width()) * region.height() * 4;
        if (hasShm) {
            const std::lock_guard lock(shmMutex);
            if (ensureShm(size)) {
                auto reply = owned(xcb_shm_get_image_reply(
                    xcb,
                    xcb_shm_get_image(xcb, root, region.x(), region.y(), region.width(),
                                      region.height(), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, shmSegment,
                                      0),
                    nullptr));
                if (!reply)
                    throw failure(QStringLiteral("The display image could not be read."));
                QImage image(region.width(), region.height(), QImage::Format_RGB32);
                copyRows(image, static_cast<const uchar*>(shmAddress), region.width() * 4);
                return image;
            }
        }
        return drawableImage(root, QRect(region.topLeft(), region.size()), false);
    }

    // X leaves the pad byte of a 24-bit pixel undefined (the server's own fills, such as a
    // solid root background, leave it 0), while Qt reads an RGB32 pixel's top byte as its
    // alpha when it converts the image: those pixels would turn transparent black.
    static void copyRows(QImage& image, const uchar* source, int stride) {
        const bool opaque = image.format() == QImage::Format_RGB32;
        for (int row = 0; row < image.height(); ++row) {
            const uchar* from = source + std::size_t(row) * stride;
            uchar* to = image.scanLine(row);
            if (!opaque) {
                std::memcpy(to, from, std::size_t(image.width()) * 4);
                continue;
            }
            for (int column = 0; column < image.width(); ++column) {
                std::uint32_t pixel;
                std::memcpy(&pixel, from + std::size_t(column) * 4, 4);
                pixel |= 0xff000000u;
                std::memcpy(to + std::size_t(column) * 4, &pixel, 4);
            }
        }
    }

    QImage drawableImage(xcb_drawable_t drawable, const QRect& region, bool keepAlpha) const {
        auto reply = owned(
            xcb_get_image_reply(xcb,
                                xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, region.x(),
                                              region.y(), region.width(), region.height(), ~0u),
                                nullptr));
        if (!reply || xcb_get_image_data_length(reply.get()) < region.width() * region.height() * 4)
            throw failure(QStringLiteral("The image could not be read."));
        const bool alpha = keepAlpha && reply->depth == 32;
        QImage image(region.width(), region.height(),
                     alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        copyRows(image, xcb_get_image_data(reply.get()), region.width() * 4);
        return image;
    }

    // A window's own pixels through Composite, redirecting it for the moment when nothing does.
    QImage windowContents(xcb_window_t frame, const QSize& size) {
        if (!hasComposite)
            return drawableImage(frame, QRect(QPoint(0, 0), size), true);
        const xcb_pixmap_t pixmap = xcb_generate_id(xcb);
        auto error = owned(
            xcb_request_check(xcb, xcb_composite_name_window_pixmap_checked(xcb, frame, pixmap)));
        bool redirected = false;
        if (error) {
            xcb_composite_redirect_window(xcb, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            redirected = true;
            error = owned(xcb_request_check(
                xcb, xcb_composite_name_window_pixmap_checked(xcb, frame, pixmap)));
            if (error) {
                xcb_composite_unredirect_window(xcb, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
                return drawableImage(frame, QRect(QPoint(0, 0), size), true);
            }
        }
        QImage image;
        try {
            image = drawableImage(pixmap, QRect(QPoint(0, 0), size), true);
        } catch (...) {
            xcb_free_pixmap(xcb, pixmap);
            if (redirected)
                xcb_composite_unredirect_window(xcb, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            xcb_flush(xcb);
            throw;
        }
        xcb_free_pixmap(xcb, pixmap);
        if (redirected)
            xcb_composite_unredirect_window(xcb, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_flush(xcb);
        return image;
    }

    // Draws the pointer into an image of the root region `region`.
    void drawCursor(QImage& image, const QRect& region) const {
        if (!hasXFixes)
            return;
        auto cursor = owned(
            xcb_xfixes_get_cursor_image_reply(xcb, xcb_xfixes_get_cursor_image(xcb), nullptr));
        if (!cursor || cursor->width == 0 || cursor->height == 0)
            return;
        // XFixes hands 32-bit premultiplied ARGB values, one per pixel.
        QImage pointer(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
        const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
        for (int row = 0; row < pointer.height(); ++row)
            std::memcpy(pointer.scanLine(row), pixels + std::size_t(row) * cursor->width,
                        std::size_t(cursor->width) * 4);
        if (image.format() == QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.drawImage(
            QPoint(cursor->x - cursor->xhot - region.x(), cursor->y - cursor->yhot - region.y()),
            pointer);
    }
};

namespace {

// No size asked for (0 a side) keeps the grab as it is.
QImage scaledTo(QImage image, int width, int height) {
    if ((image.width() == width && image.height() == height) || width <= 0 || height <= 0)
        return image;
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Qt's screens by name, so that displays take the ratio Qt draws them at; none without Qt.
struct QtScreen {
    QString name;
    double scale;
    QRect available;
    QRect geometry;
    bool primary;
};

std::vector<QtScreen> qtScreens() {
    std::vector<QtScreen> screens;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.push_back({screen->name(), screen->devicePixelRatio(), screen->availableGeometry(),
                           screen->geometry(), screen == QGuiApplication::primaryScreen()});
    return screens;
}

void requireOpen(const X11ScreenCapture::Connection& connection) {
    if (!connection.isOpen())
        throw failure(QStringLiteral("The X11 display cannot be reached."));
}

} // namespace

X11ScreenCapture::X11ScreenCapture()
    : m_connection(std::make_shared<Connection>()) {
}

X11ScreenCapture::~X11ScreenCapture() = default;

std::vector<ScreenDisplay> X11ScreenCapture::displays() const {
    if (!m_connection->isOpen())
        return {};
    const std::vector<Monitor> monitors = m_connection->monitors();
    const std::vector<QtScreen> screens = qtScreens();

    struct Entry {
        ScreenDisplay display;
        std::size_t order;
        bool primary;
        std::optional<QRect> available;
    };
    std::vector<Entry> entries;
    for (const Monitor& monitor : monitors) {
        Entry entry{{}, screens.size() + entries.size(), monitor.primary, std::nullopt};
        entry.display.displayID = monitor.id;
        entry.display.name = monitor.name;
        entry.display.nativeGeometry = monitor.native;
        for (std::size_t i = 0; i < screens.size(); ++i) {
            const QtScreen& screen = screens[i];
            const bool sameName = !monitor.name.isEmpty() && screen.name == monitor.name;
            if (sameName ||
                (monitor.name.isEmpty() && screen.geometry.topLeft() == monitor.native.topLeft())) {
                entry.display.scale = screen.scale;
                entry.order = i;
                entry.primary = screen.primary;
                entry.available = screen.available;
                break;
            }
        }
        entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.primary != b.primary)
            return a.primary;
        return a.order < b.order;
    });
    if (entries.empty())
        return {};

    const ScreenDisplay& primary = entries.front().display;
    const QRectF primaryLogical =
        NativeScreenSpace::logicalGeometry(primary.nativeGeometry, primary.scale);
    std::vector<ScreenDisplay> result;
    for (Entry& entry : entries) {
        ScreenDisplay& display = entry.display;
        const QRectF logical =
            NativeScreenSpace::logicalGeometry(display.nativeGeometry, display.scale);
        display.frame = NativeScreenSpace::frame(logical, primaryLogical);
        display.visibleFrame =
            entry.available ? NativeScreenSpace::frame(QRectF(*entry.available), primaryLogical)
                                  .intersection(display.frame)
                            : display.frame;
        if (display.visibleFrame.isNull())
            display.visibleFrame = display.frame;
        result.push_back(display);
    }
    return result;
}

Task<ShareableContent> X11ScreenCapture::shareableContent() {
    requireOpen(*m_connection);
    const NativeScreenSpace space(displays());
    const std::shared_ptr<Connection> connection = m_connection;
    co_await resumeOn(ThreadPool::shared());

    ShareableContent content;
    for (const ScreenDisplay& display : space.displays()) {
        content.displays.push_back({display.displayID, display.frame,
                                    int(std::lround(display.frame.width())),
                                    int(std::lround(display.frame.height())), display.scale});
    }
    std::vector<std::int32_t> processes;
    for (const Candidate& candidate : connection->candidates()) {
        checkCancellation();
        auto attributes = owned(xcb_get_window_attributes_reply(
            connection->xcb, xcb_get_window_attributes(connection->xcb, candidate.frame), nullptr));
        if (!attributes || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        const bool onScreen = attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                              !connection->isHidden(candidate.window);
        if (!onScreen)
            continue;
        const std::optional<int> layer =
            connection->windowLayer(candidate.window, attributes->override_redirect);
        const std::optional<QRect> native = connection->geometry(candidate.frame);
        if (!layer || !native)
            continue;
        ShareableWindow window;
        window.windowID = candidate.window;
        window.frame = space.fromNative(*native);
        window.title = connection->title(candidate.window);
        if (const auto pid = connection->processID(candidate.window)) {
            window.owningApplication = ShareableApplication{*pid};
            if (std::find(processes.begin(), processes.end(), *pid) == processes.end())
                processes.push_back(*pid);
        }
        window.isOnScreen = true;
        window.windowLayer = *layer;
        if (const ScreenDisplay* display = space.displayShowing(*native))
            window.pointPixelScale = display->scale;
        content.windows.push_back(window);
    }
    // Front to back, like the window order.
    std::reverse(content.windows.begin(), content.windows.end());
    for (const std::int32_t pid : processes)
        content.applications.push_back({pid});
    co_return content;
}

Task<std::optional<ShareableWindow>> X11ScreenCapture::shareableWindow(std::uint32_t windowID) {
    requireOpen(*m_connection);
    // One batch of requests: answered on the calling thread, like the display list.
    co_return m_connection->listedWindow(windowID, NativeScreenSpace(displays()));
}

Task<QImage> X11ScreenCapture::captureImage(ContentFilter filter,
                                            StreamConfiguration configuration) {
    requireOpen(*m_connection);
    const std::shared_ptr<Connection> connection = m_connection;
    const std::vector<ScreenDisplay> screenDisplays = displays();
    co_await resumeOn(ThreadPool::shared());

    QImage image;
    QRect region;
    if (const ContentFilter::Display* content = filter.displayContent()) {
        const auto display = std::find_if(
            screenDisplays.begin(), screenDisplays.end(), [&](const ScreenDisplay& candidate) {
                return candidate.displayID == content->display.displayID;
            });
        if (display == screenDisplays.end())
            throw failure(QStringLiteral("The display is no longer connected."));
        region = display->nativeGeometry;
        if (configuration.sourceRect) {
            const Rect source = configuration.sourceRect->standardized();
            const double scale = display->scale;
            const QRect part(QPoint(int(std::floor(source.minX() * scale)),
                                    int(std::floor(source.minY() * scale))),
                             QPoint(int(std::ceil(source.maxX() * scale)) - 1,
                                    int(std::ceil(source.maxY() * scale)) - 1));
            region = part.translated(region.topLeft()).intersected(region);
            if (region.isEmpty())
                throw failure(QStringLiteral("The source rectangle lies outside the display."));
        }
        image = connection->rootImage(region);
    } else {
        const xcb_window_t frame = connection->topLevel(filter.windowContent()->window.windowID);
        const std::optional<QRect> native = connection->geometry(frame);
        if (!native)
            throw failure(QStringLiteral("The window is no longer there."));
        region = *native;
        image = connection->windowContents(frame, native->size());
        if (!configuration.ignoreGlobalClipSingleWindow) {
            // Keep only what lies on some display; the rest shows the background.
            QRegion visible;
            for (const ScreenDisplay& display : screenDisplays)
                visible += display.nativeGeometry;
            const QRegion hidden = QRegion(region) - visible;
            if (!hidden.isEmpty()) {
                image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QPainter painter(&image);
                painter.setCompositionMode(QPainter::CompositionMode_Clear);
                for (const QRect& rect : hidden.translated(-region.topLeft()))
                    painter.fillRect(rect, Qt::transparent);
            }
        }
        if (image.hasAlphaChannel() && configuration.backgroundColor.alpha() > 0) {
            QImage composed(image.size(), QImage::Format_ARGB32_Premultiplied);
            composed.fill(configuration.backgroundColor);
            QPainter painter(&composed);
            painter.drawImage(0, 0, image);
            painter.end();
            image = composed;
        }
    }
    if (configuration.showsCursor)
        connection->drawCursor(image, region);
    checkCancellation();
    co_return scaledTo(std::move(image), configuration.width, configuration.height);
}

QImage X11ScreenCapture::grabDisplayNow(const ScreenDisplay& display) {
    requireOpen(*m_connection);
    return m_connection->rootImage(display.nativeGeometry);
}

std::unordered_map<std::uint32_t, int> X11ScreenCapture::windowOrder() const {
    std::unordered_map<std::uint32_t, int> order;
    if (!m_connection->isOpen())
        return order;
    const auto stacking = m_connection->stackingList();
    const std::vector<xcb_window_t> bottomToTop =
        stacking ? *stacking : m_connection->rootChildren();
    const int count = int(bottomToTop.size());
    for (int i = 0; i < count; ++i)
        order.emplace(bottomToTop[count - 1 - i], i);
    return order;
}

Point X11ScreenCapture::pointerLocation() const {
    if (!m_connection->isOpen())
        return {};
    auto reply = owned(xcb_query_pointer_reply(
        m_connection->xcb, xcb_query_pointer(m_connection->xcb, m_connection->root), nullptr));
    if (!reply)
        return {};
    return NativeScreenSpace(displays()).fromNative(QPoint(reply->root_x, reply->root_y));
}

std::shared_ptr<void> X11ScreenCapture::holdWindowContents() {
    if (!m_connection->isOpen() || !m_connection->hasComposite)
        return std::make_shared<int>(0);
    const std::shared_ptr<Connection> connection = m_connection;
    {
        const std::lock_guard lock(connection->holdMutex);
        // Automatic redirection keeps every top-level window's pixels in a pixmap of its own,
        // copied from the screen as it is now, before anything of ours covers it.
        if (connection->windowContentHolds++ == 0) {
            xcb_composite_redirect_subwindows(connection->xcb, connection->root,
                                              XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            xcb_flush(connection->xcb);
        }
    }
    return std::shared_ptr<void>(nullptr, [connection](void*) {
        const std::lock_guard lock(connection->holdMutex);
        if (--connection->windowContentHolds == 0) {
            xcb_composite_unredirect_subwindows(connection->xcb, connection->root,
                                                XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            xcb_flush(connection->xcb);
        }
    });
}

} // namespace vistrel
