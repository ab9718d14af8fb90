// PassedWallMistakes: the red overlay of a passed wall's mistakes over the silhouette; "Color"
// carries the fading opacity, the alpha-only "Texture" the marked pixels.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 Color <string UIName = "Color";> = {1, 0, 0, 1};
float PausedFlash : FLOATBYNAME_PausedFlash = 0;
float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 0};
texture Texture;
sampler2D TextureSampler = sampler_state {
  Texture = <Texture>; MinFilter = Point; MagFilter = Point; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
struct VSIn { float4 Pos : POSITION; float2 UV : TEXCOORD0; float2 Mask : TEXCOORD1; };
struct VSOut { float4 Pos : POSITION; float2 UV : TEXCOORD0; };
VSOut VS(VSIn i) { VSOut o; o.Pos = mul(float4(i.Pos.xyz, 1), WorldViewProj); o.UV = i.UV; return o; }
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return float4(Color.rgb, Color.a * tex2D(TextureSampler, uv).a); }
float4 PSPaused(float2 uv : TEXCOORD0) : COLOR0 { float4 c = float4(Color.rgb, Color.a * tex2D(TextureSampler, uv).a); return float4(lerp(c.rgb, PausedFlashColor.rgb, PausedFlash), c.a); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; ZEnable = false; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPaused(); CullMode = None; ZEnable = false; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
