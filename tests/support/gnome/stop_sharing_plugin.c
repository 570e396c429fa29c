/* A mutter plugin for the tests that stands in for GNOME Shell's "stop sharing": mutter lets only
 * a remote-desktop session's maker stop it over D-Bus, while the Shell, running inside mutter,
 * ends any session through its remote-access handle. On SIGUSR1 this plugin stops every handle
 * but the first (the test harness's own keyboard and pointer), as the Shell's button does. Windows
 * are shown without effects. */
#include <glib-unix.h>
#include <meta/compositor-mutter.h>
#include <meta/meta-backend.h>
#include <meta/meta-plugin.h>
#include <meta/meta-remote-access-controller.h>
#include <signal.h>

#define TEST_TYPE_STOP_SHARING_PLUGIN (test_stop_sharing_plugin_get_type())
G_DECLARE_FINAL_TYPE(TestStopSharingPlugin, test_stop_sharing_plugin, TEST, STOP_SHARING_PLUGIN, MetaPlugin)

struct _TestStopSharingPlugin {
    MetaPlugin parent;
    GPtrArray *handles; /* every handle, in the order they came */
};

/* The macro's own empty class_finalize names a parameter it does not use. */
#pragma GCC diagnostic ignored "-Wunused-parameter"
META_PLUGIN_DECLARE(TestStopSharingPlugin, test_stop_sharing_plugin)
#pragma GCC diagnostic warning "-Wunused-parameter"

static void on_new_handle(MetaRemoteAccessController *controller, MetaRemoteAccessHandle *handle, gpointer data) {
    (void)controller;
    TestStopSharingPlugin *self = data;
    g_ptr_array_add(self->handles, g_object_ref(handle));
}

static gboolean stop_sharing(gpointer data) {
    TestStopSharingPlugin *self = data;
    for (guint i = 1; i < self->handles->len; ++i) meta_remote_access_handle_stop(g_ptr_array_index(self->handles, i));
    g_message("stopped %u remote-access handles", self->handles->len > 0 ? self->handles->len - 1 : 0);
    return G_SOURCE_CONTINUE;
}

static void start(MetaPlugin *plugin) {
    TestStopSharingPlugin *self = TEST_STOP_SHARING_PLUGIN(plugin);
    MetaRemoteAccessController *controller = meta_backend_get_remote_access_controller(meta_get_backend());
    g_signal_connect(controller, "new-handle", G_CALLBACK(on_new_handle), self);
    g_unix_signal_add(SIGUSR1, stop_sharing, self);
    clutter_actor_show(meta_get_stage_for_display(meta_plugin_get_display(plugin)));
}

static void map(MetaPlugin *plugin, MetaWindowActor *actor) { meta_plugin_map_completed(plugin, actor); }
static void destroy(MetaPlugin *plugin, MetaWindowActor *actor) { meta_plugin_destroy_completed(plugin, actor); }
static void minimize(MetaPlugin *plugin, MetaWindowActor *actor) { meta_plugin_minimize_completed(plugin, actor); }
static void unminimize(MetaPlugin *plugin, MetaWindowActor *actor) { meta_plugin_unminimize_completed(plugin, actor); }
static void switch_workspace(MetaPlugin *plugin, gint from, gint to, MetaMotionDirection direction) {
    (void)from; (void)to; (void)direction;
    meta_plugin_switch_workspace_completed(plugin);
}
static void confirm_display_change(MetaPlugin *plugin) { meta_plugin_complete_display_change(plugin, TRUE); }

static void test_stop_sharing_plugin_init(TestStopSharingPlugin *self) {
    self->handles = g_ptr_array_new_with_free_func(g_object_unref);
}

static void test_stop_sharing_plugin_class_init(TestStopSharingPluginClass *klass) {
    MetaPluginClass *plugin = META_PLUGIN_CLASS(klass);
    plugin->start = start;
    plugin->map = map;
    plugin->destroy = destroy;
    plugin->minimize = minimize;
    plugin->unminimize = unminimize;
    plugin->switch_workspace = switch_workspace;
    plugin->confirm_display_change = confirm_display_change;
}
